#include <Screen.h>

#include <DisplayBackend.h>


BScreen::BScreen(screen_id id)
	:
	fID(id)
{
}


BScreen::BScreen(BWindow* window)
	:
	fID(B_MAIN_SCREEN_ID)
{
	(void)window;
}


BScreen::~BScreen()
{
}


bool
BScreen::IsValid()
{
	return fID.id == B_MAIN_SCREEN_ID.id
		&& display_backend()->InitCheck() == B_OK;
}


BRect
BScreen::Frame()
{
	return display_backend()->ScreenFrame();
}


screen_id
BScreen::ID()
{
	return fID;
}


const char*
BScreen::UnavailableReason()
{
	if (IsValid())
		return "";
	return display_failure_reason();
}
