#ifndef NOTICE_APP_H
#define NOTICE_APP_H

#include <Application.h>

// Shows one alert with a title and a text, and quits when its button is
// pressed. Without a display the text goes to standard error instead.
class NoticeApp : public BApplication {
public:
	NoticeApp(const char* title, const char* text);

	virtual void ReadyToRun();

	int Status() const;

private:
	const char* fTitle;
	const char* fText;
	int fStatus;
};

#endif
