/*
 * Runs one modal alert from the application's message loop and keeps an exit status.
 */
#include "NoticeApp.h"

#include <stdio.h>

#include <Alert.h>

static const char* kSignature = "application/x-vnd.mossgate-alert";


// The pointers are stored, not copied; both strings must outlive the object.
NoticeApp::NoticeApp(const char* title, const char* text)
	:
	BApplication(kSignature),
	fTitle(title),
	fText(text),
	fStatus(0)
{
}


void
NoticeApp::ReadyToRun()
{
	BAlert* alert = new BAlert(fTitle, fText, "OK", NULL, NULL,
		B_WIDTH_AS_USUAL, B_STOP_ALERT);
	if (alert->Go() < 0) {
		fprintf(stderr, "%s: %s\n", fTitle, fText);
		fStatus = 1;
	}
	PostMessage(B_QUIT_REQUESTED);
}


int
NoticeApp::Status() const
{
	return fStatus;
}
