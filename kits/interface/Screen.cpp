#include <Screen.h>

#include <DisplayBackend.h>

const screen_id B_MAIN_SCREEN_ID = { 0 };


BScreen::BScreen(screen_id)
{
}


bool
BScreen::IsValid()
{
	return display_backend()->InitCheck() == B_OK;
}


BRect
BScreen::Frame()
{
	return display_backend()->ScreenFrame();
}


const char*
BScreen::_UnavailableReason() const
{
	if (display_backend()->InitCheck() == B_OK)
		return "";
	return display_failure_reason();
}
