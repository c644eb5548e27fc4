#include <TextView.h>

#include <string.h>

#include <Message.h>


BTextView::BTextView(BRect frame, const char* name, BRect textRect,
	uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	fSelectionStart(0),
	fSelectionEnd(0),
	fTextRect(textRect),
	fEditable(true),
	fSelectable(true)
{
	SetViewColor(ui_color(B_DOCUMENT_BACKGROUND_COLOR));
	SetLowColor(ui_color(B_DOCUMENT_BACKGROUND_COLOR));
	SetHighColor(ui_color(B_DOCUMENT_TEXT_COLOR));
}


BTextView::~BTextView()
{
}


void
BTextView::Draw(BRect)
{
	font_height height;
	GetFontHeight(&height);
	float baseline = fTextRect.top + height.ascent;
	int32 start = fSelectionStart;
	int32 end = fSelectionEnd;
	if (start != end && IsFocus()) {
		float left = fTextRect.left + StringWidth(fText.c_str(), start);
		float right = fTextRect.left + StringWidth(fText.c_str(), end);
		rgb_color high = HighColor();
		SetHighColor(tint_color(ViewColor(), B_HIGHLIGHT_BACKGROUND_TINT));
		FillRect(BRect(left, fTextRect.top, right - 1,
			fTextRect.top + height.ascent + height.descent));
		SetHighColor(high);
	}
	DrawString(fText.c_str(), (int32)fText.size(),
		BPoint(fTextRect.left, baseline));
	if (start == end && IsFocus() && fEditable) {
		float x = fTextRect.left + StringWidth(fText.c_str(), start);
		StrokeLine(BPoint(x, fTextRect.top),
			BPoint(x, fTextRect.top + height.ascent + height.descent));
	}
}


void
BTextView::KeyDown(const char* bytes, int32 numBytes)
{
	if (bytes == NULL || numBytes <= 0)
		return;
	int32 length = TextLength();
	switch ((uint8)bytes[0]) {
		case B_BACKSPACE:
			if (!fEditable)
				return;
			if (fSelectionStart == fSelectionEnd)
				Delete(_PreviousCharacter(fSelectionStart), fSelectionStart);
			else
				Delete();
			break;
		case B_DELETE:
			if (!fEditable)
				return;
			if (fSelectionStart == fSelectionEnd)
				Delete(fSelectionStart, _NextCharacter(fSelectionStart));
			else
				Delete();
			break;
		case B_LEFT_ARROW:
		{
			int32 caret = fSelectionStart == fSelectionEnd
				? _PreviousCharacter(fSelectionStart) : fSelectionStart;
			Select(caret, caret);
			break;
		}
		case B_RIGHT_ARROW:
		{
			int32 caret = fSelectionStart == fSelectionEnd
				? _NextCharacter(fSelectionEnd) : fSelectionEnd;
			Select(caret, caret);
			break;
		}
		case B_HOME:
			Select(0, 0);
			break;
		case B_END:
			Select(length, length);
			break;
		case B_RETURN:
		case B_TAB:
		case B_ESCAPE:
		case B_UP_ARROW:
		case B_DOWN_ARROW:
			break;
		default:
			if ((uint8)bytes[0] < 0x20 || !fEditable)
				return;
			Insert(bytes, numBytes);
			break;
	}
}


void
BTextView::MouseDown(BPoint)
{
	MakeFocus(true);
}


void
BTextView::MakeFocus(bool focus)
{
	BView::MakeFocus(focus);
}


void
BTextView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		default:
			BView::MessageReceived(message);
			break;
	}
}


void
BTextView::SetText(const char* text)
{
	SetText(text, text != NULL ? (int32)strlen(text) : 0);
}


void
BTextView::SetText(const char* text, int32 length)
{
	if (text == NULL || length < 0)
		length = 0;
	fText.assign(text != NULL ? text : "", (size_t)length);
	fSelectionStart = fSelectionEnd = TextLength();
	Invalidate();
}


const char*
BTextView::Text() const
{
	return fText.c_str();
}


int32
BTextView::TextLength() const
{
	return (int32)fText.size();
}


void
BTextView::Insert(const char* text)
{
	Insert(text, text != NULL ? (int32)strlen(text) : 0);
}


// Replaces the selection.
void
BTextView::Insert(const char* text, int32 length)
{
	if (text == NULL || length <= 0)
		return;
	length = (int32)strnlen(text, length);
	Delete();
	fText.insert((size_t)fSelectionStart, text, (size_t)length);
	fSelectionStart = fSelectionEnd = fSelectionStart + length;
	Invalidate();
}


void
BTextView::Delete()
{
	Delete(fSelectionStart, fSelectionEnd);
}


void
BTextView::Delete(int32 start, int32 finish)
{
	start = _CharacterStart(start);
	finish = _CharacterStart(finish);
	if (start > finish)
		std::swap(start, finish);
	if (start == finish) {
		Select(start, start);
		return;
	}
	fText.erase((size_t)start, (size_t)(finish - start));
	fSelectionStart = fSelectionEnd = start;
	Invalidate();
}


void
BTextView::Select(int32 start, int32 finish)
{
	start = _CharacterStart(start);
	finish = _CharacterStart(finish);
	if (start > finish)
		std::swap(start, finish);
	fSelectionStart = start;
	fSelectionEnd = finish;
	Invalidate();
}


void
BTextView::SelectAll()
{
	Select(0, TextLength());
}


void
BTextView::GetSelection(int32* start, int32* finish) const
{
	if (start != NULL)
		*start = fSelectionStart;
	if (finish != NULL)
		*finish = fSelectionEnd;
}


void
BTextView::MakeEditable(bool editable)
{
	fEditable = editable;
}


bool
BTextView::IsEditable() const
{
	return fEditable;
}


void
BTextView::MakeSelectable(bool selectable)
{
	fSelectable = selectable;
}


bool
BTextView::IsSelectable() const
{
	return fSelectable;
}


void
BTextView::SetTextRect(BRect rect)
{
	fTextRect = rect;
	Invalidate();
}


BRect
BTextView::TextRect() const
{
	return fTextRect;
}


// Clamps an offset into the text and back to the start of the UTF-8
// character it falls into.
int32
BTextView::_CharacterStart(int32 offset) const
{
	int32 length = TextLength();
	if (offset <= 0)
		return 0;
	if (offset >= length)
		return length;
	while (offset > 0 && ((uint8)fText[offset] & 0xc0) == 0x80)
		offset--;
	return offset;
}


int32
BTextView::_PreviousCharacter(int32 offset) const
{
	return offset <= 0 ? 0 : _CharacterStart(offset - 1);
}


int32
BTextView::_NextCharacter(int32 offset) const
{
	int32 length = TextLength();
	if (offset >= length)
		return length;
	offset++;
	while (offset < length && ((uint8)fText[offset] & 0xc0) == 0x80)
		offset++;
	return offset;
}
