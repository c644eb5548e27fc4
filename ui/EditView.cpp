#include "EditView.h"

#include <Bitmap.h>
#include <Node.h>
#include <NodeInfo.h>
#include <String.h>
#include <TextControl.h>
#include <TextView.h>

#include "LocalDirSetting.h"

static const char* const kLocalDirLabel = "Local dir";
// Measured, never drawn: its width is the width of the icon column.
static const char* const kIconColumnSample = "Working dir";
// Between the end of the label and the field's frame.
static const float kLabelGap = 5.0f;
// The field's frame in a panel of the first start's width; in a wider
// or narrower panel its right edge keeps its distance to the panel's.
static const BRect kFieldFrame(5, 60, 318, 80);
static const float kFirstStartWidth = 325.0f;
// Below the field's frame, above the note's text.
static const float kNoteGap = 2.0f;

enum {
	kMsgLocalDirChanged = 'ldch',
	kMsgLocalDirRefused = 'ldrf',
};


EditView::EditView(const HandlerProfile& profile, entry_ref ref)
	:
	BBox(BRect(5, 5, 330, 100), "EditView", B_FOLLOW_ALL,
		B_WILL_DRAW | B_FRAME_EVENTS, B_FANCY_BORDER),
	fProfile(profile),
	fRef(ref),
	fIcon(NULL),
	fLocalDirControl(NULL),
	fShowsTooLong(false)
{
}


EditView::~EditView()
{
	delete fIcon;
}


void
EditView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgLocalDirRefused:
			_ShowTooLong(true);
			break;
		case kMsgLocalDirChanged:
			_ShowTooLong(false);
			break;
		default:
			BBox::MessageReceived(message);
			break;
	}
}


void
EditView::AllAttached()
{
	Init();
}


// The field is made here rather than with the panel: a run that never
// shows the window then measures no text. By now the panel has the
// window's width, a stored one too, so the field is laid out against
// it: made at its first-start frame, it would keep that width wherever
// the panel went, and vanish when the window shrinks. Its divider
// leaves the whole label visible, a small gap before the field's frame.
void
EditView::_BuildField()
{
	float labelWidth = StringWidth(kLocalDirLabel);
	BRect frame = kFieldFrame;
	frame.right += Bounds().Width() - kFirstStartWidth;
	fLocalDirControl = new BTextControl(frame, kLocalDirLabel,
		kLocalDirLabel, "", NULL, B_FOLLOW_LEFT_RIGHT,
		B_WILL_DRAW | B_NAVIGABLE);
	fLocalDirControl->SetDivider(labelWidth + kLabelGap);
	// What the field holds is what the next script's cd gets, whole.
	fLocalDirControl->TextView()->SetMaxBytes(LocalDirSetting::kMaxLength);
	fLocalDirControl->SetModificationMessage(new BMessage(kMsgLocalDirChanged));
	fLocalDirControl->SetRefusalMessage(new BMessage(kMsgLocalDirRefused));
	AddChild(fLocalDirControl);
	fLocalDirControl->SetTarget(this);
}


void
EditView::Init()
{
	if (fProfile.hasLocalDir && fLocalDirControl == NULL)
		_BuildField();

	fIcon = new BBitmap(BRect(0, 0, 31, 31), B_CMAP8, true, false);
	if (BNodeInfo::GetTrackerIcon(&fRef, fIcon, B_LARGE_ICON) != B_OK) {
		delete fIcon;
		fIcon = NULL;
	}

	if (fLocalDirControl == NULL)
		return;
	BString localDir;
	if (LocalDirSetting(fProfile).Read(fRef, localDir) == B_OK)
		fLocalDirControl->SetText(localDir.String());
	fLocalDirAsRead = fLocalDirControl->Text();
	_FocusField();
}


// The window's one field takes what is typed as soon as it shows, the
// caret after the text: a key typed at once adds to the folder rather
// than replacing it.
void
EditView::_FocusField()
{
	fLocalDirControl->MakeFocus(true);
	BTextView* text = fLocalDirControl->TextView();
	text->Select(text->TextLength(), text->TextLength());
}


// A value the user has not changed is not written back: a run that
// changes nothing leaves the setting, and another instance's, alone. A
// panel never attached, in a run that never showed the window, has
// neither read nor changed it.
void
EditView::Save()
{
	if (fLocalDirControl == NULL || fLocalDirAsRead == fLocalDirControl->Text())
		return;
	LocalDirSetting(fProfile).Write(fRef, fLocalDirControl->Text());
}


void
EditView::Draw(BRect updateRect)
{
	SetHighColor(Parent()->ViewColor());
	FillRect(updateRect, B_SOLID_HIGH);
	SetHighColor(0, 0, 0, 255);

	const char* name = fRef.name != NULL ? fRef.name : "";
	float iconColumnWidth = StringWidth(kIconColumnSample);
	float letterWidth = StringWidth("W");
	float nameWidth = StringWidth(name);

	BRect bounds = Bounds();
	MovePenTo((bounds.right - bounds.left - iconColumnWidth) * 0.5
		+ iconColumnWidth - nameWidth * 0.5 - 7, letterWidth * 0.5 + 31 - 1);
	DrawString(name);

	SetDrawingMode(B_OP_OVER);
	BRect iconRect(iconColumnWidth * 0.5 - 15, 15, iconColumnWidth * 0.5 + 16,
		46);
	if (fIcon != NULL)
		DrawBitmap(fIcon, iconRect);
	else {
		SetHighColor(Parent()->ViewColor());
		FillRect(iconRect, B_SOLID_HIGH);
	}

	if (fShowsTooLong)
		_DrawTooLong();

	BBox::Draw(updateRect);
}


// The beep alone does not say why the text was not taken: the panel says
// it under the field until the field's text changes.
void
EditView::_ShowTooLong(bool show)
{
	if (show == fShowsTooLong)
		return;
	fShowsTooLong = show;
	Invalidate();
}


void
EditView::_DrawTooLong()
{
	font_height height;
	GetFontHeight(&height);
	BRect field = fLocalDirControl->Frame();
	SetDrawingMode(B_OP_OVER);
	SetHighColor(ui_color(B_PANEL_TEXT_COLOR));
	BString note("Not taken: a folder name is at most ");
	note << LocalDirSetting::kMaxLength << " bytes.";
	DrawString(note.String(), BPoint(field.left,
		field.bottom + kNoteGap + height.ascent));
}


void
EditView::FrameResized(float width, float height)
{
	BBox::FrameResized(width, height);
	Invalidate();
}
