#include "NoticeApp.h"

#include <math.h>
#include <stdio.h>

#include <Alert.h>
#include <Font.h>
#include <Screen.h>

#include "NoticeText.h"

static const char* kSignature = "application/x-vnd.mossgate-alert";
// What the alert needs besides its text: margins, the gap and the
// button, and a margin from the screen's edges.
static const float kAroundText = 2 * BAlert::kMargin + BAlert::kTextButtonGap
	+ 30 + 40;


NoticeApp::NoticeApp(const char* title, const char* text, int32 linesDropped)
	:
	BApplication(kSignature),
	fTitle(title),
	fText(text),
	fLinesDropped(linesDropped),
	fStatus(0)
{
}


void
NoticeApp::ReadyToRun()
{
	BString shown = _ScreenfulOfText();
	BAlert* alert = new BAlert(fTitle.String(), shown.String(), "OK", NULL,
		NULL, B_WIDTH_AS_USUAL, B_STOP_ALERT);
	if (alert->Go() < 0) {
		fprintf(stderr, "%s: %s\n", fTitle.String(), fText.String());
		fStatus = 1;
	}
	PostMessage(B_QUIT_REQUESTED);
}


int
NoticeApp::Status() const
{
	return fStatus;
}


// The alert widens up to the screen's width while its text is too tall,
// so the rows are counted at that width; an average character is taken
// to be as wide as "n".
BString
NoticeApp::_ScreenfulOfText() const
{
	BRect screen = BScreen().Frame();
	font_height height;
	be_plain_font->GetHeight(&height);
	float rowHeight = ceilf(height.ascent + height.descent + height.leading);
	float characterWidth = be_plain_font->StringWidth("n");
	float rowWidth = screen.Width() - kAroundText - BAlert::kTextLeft;
	int32 rows = rowHeight > 0
		? (int32)((screen.Height() - kAroundText) / rowHeight) : 1;
	int32 rowCharacters = characterWidth > 0
		? (int32)(rowWidth / characterWidth) : NoticeText::kLineLimit;
	return NoticeText::Shape(fText.String(), rows > 1 ? rows : 2,
		rowCharacters, fLinesDropped);
}
