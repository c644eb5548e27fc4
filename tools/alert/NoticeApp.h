#ifndef NOTICE_APP_H
#define NOTICE_APP_H

#include <Application.h>
#include <String.h>

// Shows one alert with a title and a text, and quits when its button is
// pressed or a quit signal comes. Of a long text the alert shows what
// fits on the screen (NoticeText); without a display the whole text goes
// to standard error instead.
class NoticeApp : public BApplication {
public:
	NoticeApp(const char* title, const char* text, int32 linesDropped);

	virtual void ReadyToRun();

	int Status() const;

private:
	BString _ScreenfulOfText() const;

	BString fTitle;
	BString fText;
	int32 fLinesDropped;
	int fStatus;
};

#endif
