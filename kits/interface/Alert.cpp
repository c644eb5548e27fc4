#include <Alert.h>

#include <ctype.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <Application.h>
#include <Button.h>
#include <DisplayBackend.h>
#include <Message.h>
#include <TextView.h>

const float BAlert::kAlertWidth = 310.0f;
const float BAlert::kMargin = 10.0f;
const float BAlert::kTextLeft = 55.0f;
const float BAlert::kStripeWidth = 30.0f;
// Edges are inclusive, so this is 32 by 32 pixels (49 - 18 + 1). The drawing code below uses
// offsets 0 to 31 from its left top corner.
const BRect BAlert::kIconFrame(18, 8, 49, 39);
const float BAlert::kButtonSpacing = 8.0f;
const float BAlert::kMinButtonWidth = 75.0f;
const float BAlert::kTextButtonGap = 12.0f;

static const uint32 kMsgButton = '_alb';

// Every alert there is, for _PostToAll; never destroyed, as alerts may
// still go while the program ends.
struct AlertList {
	std::mutex lock;
	std::vector<BAlert*> alerts;
};


static AlertList&
Alerts()
{
	// Created on first use, so an alert built during static initialisation finds the list ready.
	static AlertList* sList = new AlertList;
	return *sList;
}
// The alert widens by this much at a time while it is too tall for the
// screen.
static const float kWidthStep = 60.0f;
// Taken once from the screen's whole height and once from its whole width, not from each side.
static const float kScreenMargin = 40.0f;


// What Go() waits for; shared, since the alert may go first.
struct BAlert::Result {
	std::mutex lock;
	std::condition_variable done;
	// The condition Go() waits on. As a stored flag it also covers an answer that arrives before
	// the wait begins.
	bool finished = false;
	int32 which = B_ERROR;
};


// The alert's background: the stripe at the left and the icon over it.
class BAlert::AlertView : public BView {
public:
	AlertView(BRect frame, alert_type type)
		:
		BView(frame, "_alert_", B_FOLLOW_ALL, B_WILL_DRAW),
		fType(type)
	{
	}

	virtual void Draw(BRect)
	{
		if (fType == B_EMPTY_ALERT)
			return;
		SetHighColor(tint_color(ViewColor(), B_DARKEN_1_TINT));
		FillRect(BRect(0, 0, kStripeWidth - 1, Bounds().bottom));
		SetDrawingMode(B_OP_COPY);
		BPoint origin = kIconFrame.LeftTop();
		switch (fType) {
			case B_IDEA_ALERT:
				_DrawBulb(origin);
				break;
			case B_WARNING_ALERT:
				_DrawMark(origin, make_color(255, 204, 0), make_color(0, 0, 0),
					false);
				break;
			case B_STOP_ALERT:
				_DrawMark(origin, make_color(216, 40, 32),
					make_color(255, 255, 255), false);
				break;
			// Information alerts come here, and so would a type without a case of its own.
			default:
				_DrawMark(origin, make_color(48, 96, 208),
					make_color(255, 255, 255), true);
				break;
		}
	}

private:
	BRect _At(BPoint origin, float left, float top, float right,
		float bottom)
	{
		return BRect(origin.x + left, origin.y + top, origin.x + right,
			origin.y + bottom);
	}

	// A round mark with a dark rim and a lighter top, holding an "i" or
	// an exclamation mark.
	void _DrawMark(BPoint origin, rgb_color color, rgb_color sign,
		bool info)
	{
		// Each shape covers part of the one before, so the order matters. The second ellipse
		// leaves a dark ring one pixel wide, and the fourth covers the lower part of the light
		// one, leaving a highlight at the top.
		SetHighColor(tint_color(color, B_DARKEN_3_TINT));
		FillEllipse(_At(origin, 0, 0, 31, 31));
		SetHighColor(color);
		FillEllipse(_At(origin, 1, 1, 30, 30));
		SetHighColor(tint_color(color, B_LIGHTEN_1_TINT));
		FillEllipse(_At(origin, 7, 3, 24, 12));
		SetHighColor(color);
		FillEllipse(_At(origin, 5, 6, 26, 28));
		SetHighColor(sign);
		if (info) {
			FillEllipse(_At(origin, 13, 5, 18, 10));
			FillRect(_At(origin, 12, 13, 17, 14));
			FillRect(_At(origin, 14, 13, 17, 24));
			FillRect(_At(origin, 12, 24, 19, 25));
		} else {
			FillRect(_At(origin, 14, 5, 17, 19));
			FillEllipse(_At(origin, 13, 22, 18, 27));
		}
	}

	// A yellow glass over a grey screw base, with a few rays.
	void _DrawBulb(BPoint origin)
	{
		rgb_color glass = make_color(255, 222, 64);
		rgb_color rim = make_color(176, 128, 0);
		SetHighColor(make_color(240, 176, 0));
		StrokeLine(BPoint(origin.x + 15, origin.y), BPoint(origin.x + 16,
			origin.y));
		StrokeLine(BPoint(origin.x + 2, origin.y + 12), BPoint(origin.x + 4,
			origin.y + 12));
		StrokeLine(BPoint(origin.x + 27, origin.y + 12),
			BPoint(origin.x + 29, origin.y + 12));
		StrokeLine(BPoint(origin.x + 5, origin.y + 3), BPoint(origin.x + 7,
			origin.y + 5));
		StrokeLine(BPoint(origin.x + 26, origin.y + 3),
			BPoint(origin.x + 24, origin.y + 5));
		// The glass is drawn one pixel inside the rim shapes so that an outline remains. Both
		// rectangles reach row 23, so no rim line separates the glass from the base that starts at
		// row 24.
		SetHighColor(rim);
		FillEllipse(_At(origin, 6, 2, 25, 21));
		FillRect(_At(origin, 10, 17, 21, 23));
		SetHighColor(glass);
		FillEllipse(_At(origin, 7, 3, 24, 20));
		FillRect(_At(origin, 11, 17, 20, 23));
		SetHighColor(make_color(255, 250, 210));
		FillEllipse(_At(origin, 10, 6, 14, 11));

		rgb_color metal = make_color(160, 160, 168);
		rgb_color groove = make_color(96, 96, 104);
		SetHighColor(metal);
		FillRect(_At(origin, 10, 24, 21, 29));
		SetHighColor(groove);
		StrokeRect(_At(origin, 10, 24, 21, 29));
		StrokeLine(BPoint(origin.x + 10, origin.y + 26),
			BPoint(origin.x + 21, origin.y + 26));
		StrokeLine(BPoint(origin.x + 10, origin.y + 28),
			BPoint(origin.x + 21, origin.y + 28));
		FillRect(_At(origin, 13, 30, 18, 31));
	}

	alert_type fType;
};


// 310 by 80 pixels, as wide as kAlertWidth. It only gives the views a starting size; _Layout()
// sets the real one and _Place() the position.
static const BRect kInitialFrame(100, 100, 409, 179);


BAlert::BAlert(const char* title, const char* text, const char* button0,
	const char* button1, const char* button2, button_width width,
	alert_type type)
	:
	BWindow(kInitialFrame, title, B_MODAL_WINDOW,
		B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE
			| B_NOT_MINIMIZABLE),
	fText(strdup(text != NULL ? text : "")),
	fButtonCount(0),
	fButtonWidth(width),
	fType(type),
	fView(NULL),
	fTextView(NULL),
	fResult(std::make_shared<Result>())
{
	// The first missing label ends the row: "OK", NULL, "Cancel" gives one button. So the buttons
	// fill the slots from 0 without gaps, and each index below fButtonCount has a button.
	const char* labels[3] = { button0, button0 != NULL ? button1 : NULL,
		button0 != NULL && button1 != NULL ? button2 : NULL };
	fView = new AlertView(Bounds(), type);
	fTextView = new BTextView(BRect(0, 0, 10, 10), "_tv_",
		BRect(0, 0, 10, 10), B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	fTextView->SetViewColor(fView->ViewColor());
	fTextView->SetLowColor(fView->ViewColor());
	fTextView->SetHighColor(ui_color(B_PANEL_TEXT_COLOR));
	fTextView->MakeEditable(false);
	fTextView->MakeSelectable(false);
	fTextView->SetWordWrap(true);
	fTextView->SetText(fText);
	fView->AddChild(fTextView);

	for (int32 index = 0; index < 3; index++) {
		fButtons[index] = NULL;
		fShortcuts[index] = 0;
		if (labels[index] == NULL)
			continue;
		BMessage* message = new BMessage(kMsgButton);
		// The index travels in the message and becomes the return value of Go().
		message->AddInt32("which", index);
		fButtons[index] = new BButton(BRect(0, 0, 10, 10), labels[index],
			labels[index], message, B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM);
		fView->AddChild(fButtons[index]);
		fButtonCount++;
	}
	if (fButtonCount > 0)
		fButtons[fButtonCount - 1]->MakeDefault(true);
	AddChild(fView);
	_Layout(kAlertWidth);
	if (fButtonCount > 0)
		fButtons[fButtonCount - 1]->MakeFocus(true);

	// Joining the list comes last, because another thread may post to the alert as soon as it is
	// listed.
	AlertList& list = Alerts();
	std::lock_guard<std::mutex> guard(list.lock);
	list.alerts.push_back(this);
}


BAlert::~BAlert()
{
	{
		AlertList& list = Alerts();
		std::lock_guard<std::mutex> guard(list.lock);
		list.alerts.erase(std::remove(list.alerts.begin(), list.alerts.end(),
			this), list.alerts.end());
	}
	// Wakes a Go() still waiting on an alert that is deleted unanswered. After an answer this
	// changes nothing.
	_Finish(B_ERROR);
	free(fText);
}


void
BAlert::_PostToAll(uint32 what)
{
	AlertList& list = Alerts();
	// Held while posting: a destructor on another thread has to wait at its own removal, so no
	// pointer in the list goes stale during the loop.
	std::lock_guard<std::mutex> guard(list.lock);
	for (BAlert* alert : list.alerts)
		alert->PostMessage(what);
}


void
BAlert::DispatchMessage(BMessage* message, BHandler* handler)
{
	// Keys are tried here before the normal dispatch, so a shortcut works whichever view has the
	// focus. What _HandleKey() refuses goes on to the base class.
	if (message->what == B_KEY_DOWN && _HandleKey(message))
		return;
	BWindow::DispatchMessage(message, handler);
}


void
BAlert::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgButton:
		{
			int32 which;
			if (message->FindInt32("which", &which) == B_OK)
				_Finish(which);
			break;
		}
		default:
			BWindow::MessageReceived(message);
			break;
	}
}


// Waits without holding any lock of the alert's, so that its own thread
// can work the buttons meanwhile.
int32
BAlert::Go()
{
	DisplayBackend* backend = display_backend();
	// With no display or no button nobody could ever answer, so the alert is quit at once instead
	// of waiting.
	if (backend->InitCheck() != B_OK || fButtonCount == 0) {
		if (Lock())
			Quit();
		return B_ERROR;
	}
	// This reference keeps the lock, the condition and the answer alive even if the alert is
	// deleted during the wait.
	std::shared_ptr<Result> result = fResult;
	Lock();
	_Place();
	Unlock();
	Show();
	int32 which;
	{
		std::unique_lock<std::mutex> guard(result->lock);
		// The predicate is tested before sleeping and after each wakeup, so neither an early
		// answer nor a spurious wakeup does harm.
		result->done.wait(guard, [&] { return result->finished; });
		which = result->which;
	}
	// Closed meanwhile, as when its display went away, the alert may be
	// gone already, deleted by its own thread.
	if (_LockLooper(this, B_INFINITE_TIMEOUT) == B_OK)
		Quit();
	return which;
}


void
BAlert::SetShortcut(int32 index, char key)
{
	// An index without a button is ignored. A key of 0 removes the shortcut, as _HandleKey() skips
	// that value.
	if (index >= 0 && index < fButtonCount)
		fShortcuts[index] = key;
}


char
BAlert::Shortcut(int32 index) const
{
	return index >= 0 && index < fButtonCount ? fShortcuts[index] : 0;
}


const char*
BAlert::Text() const
{
	return fText;
}


BTextView*
BAlert::TextView() const
{
	return fTextView;
}


int32
BAlert::CountButtons() const
{
	return fButtonCount;
}


BButton*
BAlert::ButtonAt(int32 index) const
{
	return index >= 0 && index < fButtonCount ? fButtons[index] : NULL;
}


const char*
BAlert::ButtonLabel(int32 index) const
{
	BButton* button = ButtonAt(index);
	return button != NULL ? button->Label() : NULL;
}


alert_type
BAlert::Type() const
{
	return fType;
}


button_width
BAlert::ButtonWidth() const
{
	return fButtonWidth;
}


// Widest label for all but B_WIDTH_FROM_LABEL, never below the usual
// minimum except for that one.
float
BAlert::_ButtonWidth(int32 index) const
{
	float own;
	fButtons[index]->GetPreferredSize(&own, NULL);
	if (fButtonWidth == B_WIDTH_FROM_LABEL)
		return own;
	float widest = 0.0f;
	for (int32 other = 0; other < fButtonCount; other++) {
		float width;
		fButtons[other]->GetPreferredSize(&width, NULL);
		widest = max_c(widest, width);
	}
	// B_WIDTH_FIXED gives 75 whatever the labels measure. Otherwise a widest label of 60 gives 75
	// and one of 90 gives 90, the same for each button.
	return fButtonWidth == B_WIDTH_FIXED ? kMinButtonWidth
		: max_c(widest, kMinButtonWidth);
}


// Sizes the alert for a width: the buttons may widen it, the text
// makes it as tall as it needs.
void
BAlert::_Layout(float width)
{
	float buttonHeight = 0.0f;
	float buttonsWidth = 0.0f;
	for (int32 index = 0; index < fButtonCount; index++) {
		float height;
		fButtons[index]->GetPreferredSize(NULL, &height);
		buttonHeight = max_c(buttonHeight, height);
		buttonsWidth += _ButtonWidth(index) + (index > 0 ? kButtonSpacing : 0);
	}
	float textLeft = fType == B_EMPTY_ALERT ? kMargin : kTextLeft;
	// With an icon, three buttons of 75 need 55 + 241 + 10 = 306, so an alert of 310 stays as it
	// is; three of 90 need 351 and widen it.
	width = max_c(width, textLeft + buttonsWidth + kMargin);
	width = ceilf(width);

	// At width 310 with an icon this is 244. The text then spans x from 55 to 299 inclusive, which
	// leaves ten pixels at the right.
	float textWidth = width - 1 - kMargin - textLeft;
	fTextView->MoveTo(textLeft, kMargin);
	// The width has to be set first, as it decides where lines wrap and so how tall the text is.
	// The height of 10 is only provisional.
	fTextView->ResizeTo(textWidth, 10);
	fTextView->SetTextRect(BRect(0, 0, textWidth, 10));
	float textHeight = fTextView->TextHeight(0, fTextView->CountLines() - 1);
	fTextView->ResizeTo(textWidth, textHeight);
	fTextView->SetTextRect(BRect(0, 0, textWidth, textHeight));

	float contentBottom = kMargin + textHeight;
	// A short text must not pull the buttons up beside the icon: the content reaches at least to
	// 40, which puts the buttons at 52 or lower.
	if (fType != B_EMPTY_ALERT)
		contentBottom = max_c(contentBottom, kIconFrame.bottom + 1);
	float buttonTop = ceilf(contentBottom + kTextButtonGap);
	float height = buttonTop + buttonHeight + kMargin - 1;
	// Frame sizes are one less than the pixel count. The resize comes before the buttons are
	// placed, because they follow the right and bottom edges and would be shifted by it
	// afterwards.
	ResizeTo(width - 1, height);

	// Placed from the last button back. At width 310, buttons of 75 start at 225 and then at 142;
	// the first of these ends at 299, and the gap between them is 8 pixels.
	float right = width - kMargin;
	for (int32 index = fButtonCount - 1; index >= 0; index--) {
		float buttonWidth = _ButtonWidth(index);
		fButtons[index]->MoveTo(right - buttonWidth, buttonTop);
		fButtons[index]->ResizeTo(buttonWidth - 1, buttonHeight - 1);
		right -= buttonWidth + kButtonSpacing;
	}
}


// Wide enough to fit the screen's height, then centred over the active
// window, or on the screen when no window of the program is active.
void
BAlert::_Place()
{
	BRect screen = display_backend()->ScreenFrame();
	float width = Frame().Width() + 1;
	// Each step wraps the text into fewer lines. The second test bounds the loop even if the text
	// never fits: on a screen 800 pixels wide, an alert of 310 grows to 730 at most.
	while (Frame().Height() > screen.Height() - kScreenMargin
		&& width + kWidthStep < screen.Width() - kScreenMargin) {
		width += kWidthStep;
		_Layout(width);
	}
	BRect over = screen;
	if (be_app != NULL) {
		for (int32 index = 0; BWindow* window = be_app->WindowAt(index);
				index++) {
			if (window != this && window->IsActive() && !window->IsHidden())
				over = window->Frame();
		}
	}
	BRect frame = Frame();
	float left = floorf(over.left + (over.Width() - frame.Width()) / 2);
	float top = floorf(over.top + (over.Height() - frame.Height()) / 2);
	// The lower limit is applied last, so an alert larger than the screen keeps its left and top
	// edges visible and runs over at the right or bottom.
	left = max_c(screen.left, min_c(left, screen.right - frame.Width()));
	top = max_c(screen.top, min_c(top, screen.bottom - frame.Height()));
	MoveTo(left, top);
}


bool
BAlert::_HandleKey(BMessage* message)
{
	int32 modifiers = 0;
	message->FindInt32("modifiers", &modifiers);
	const char* bytes;
	if ((modifiers & (B_COMMAND_KEY | B_OPTION_KEY)) != 0
		|| message->FindString("bytes", &bytes) != B_OK || bytes[0] == '\0'
		|| bytes[1] != '\0')
		return false;
	char key = bytes[0];
	for (int32 index = 0; index < fButtonCount; index++) {
		if (fShortcuts[index] != 0
			&& tolower((uint8)fShortcuts[index]) == tolower((uint8)key)) {
			_Press(index);
			return true;
		}
	}
	switch (key) {
		case B_ESCAPE:
			_Press(fButtonCount - 1);
			return true;
		case B_LEFT_ARROW:
			_MoveFocus(-1);
			return true;
		case B_RIGHT_ARROW:
			_MoveFocus(1);
			return true;
		default:
			return false;
	}
}


void
BAlert::_Press(int32 index)
{
	// Going through the button sends its own message, so keys and clicks share one path to
	// _Finish().
	if (BButton* button = ButtonAt(index))
		button->Invoke();
}


void
BAlert::_MoveFocus(int32 direction)
{
	int32 current = -1;
	for (int32 index = 0; index < fButtonCount; index++) {
		if (fButtons[index]->IsFocus())
			current = index;
	}
	// Adding the count keeps the remainder from going negative: of three buttons, left from 0
	// gives (0 - 1 + 3) % 3 = 2. Without a focused button the last one is chosen.
	int32 next = current < 0 ? fButtonCount - 1
		: (current + direction + fButtonCount) % fButtonCount;
	fButtons[next]->MakeFocus(true);
}


void
BAlert::_Finish(int32 which)
{
	{
		std::lock_guard<std::mutex> guard(fResult->lock);
		// The first answer stands; a second press or the destructor's B_ERROR cannot replace it.
		if (fResult->finished)
			return;
		fResult->finished = true;
		fResult->which = which;
	}
	fResult->done.notify_all();
	// The window disappears with the answer, before Go() gets round to deleting it. B_ERROR comes
	// from the destructor, where hiding is left out.
	if (which != B_ERROR && !IsHidden())
		Hide();
}
