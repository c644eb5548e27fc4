#include <TextView.h>

#include <ctype.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <Beep.h>
#include <DisplayBackend.h>
#include <Message.h>
#include <Window.h>

// Sideways scrolling keeps this much of the text beside the caret.
static const float kScrollMargin = 8.0f;


BTextView::BTextView(BRect frame, const char* name, BRect textRect,
	uint32 resizingMode, uint32 flags)
	:
	BView(frame, name, resizingMode, flags),
	fSelectionStart(0),
	fSelectionEnd(0),
	fCaretAtStart(false),
	fTextRect(textRect),
	fEditable(true),
	fSelectable(true),
	fWrap(false),
	fScrollX(0.0f),
	fTracking(false),
	fTrackAnchor(0),
	fMaxBytes(INT32_MAX),
	fLayoutValid(false)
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
	_Layout();
	font_height height;
	GetFontHeight(&height);
	// The selection is painted before the text, which would otherwise be covered by it.
	if (IsFocus() && fSelectionStart != fSelectionEnd)
		_DrawSelection(height);

	float lineHeight = LineHeight();
	float left = _TextLeft();
	for (size_t index = 0; index < fLines.size(); index++) {
		const Line& line = fLines[index];
		float baseline = fTextRect.top + index * lineHeight + height.ascent;
		DrawString(fText.c_str() + line.start, line.end - line.start,
			BPoint(left, baseline));
	}

	// The caret shows only where typing would insert: with focus, in an editable view and with
	// nothing selected.
	if (IsFocus() && fEditable && fSelectionStart == fSelectionEnd) {
		float caretHeight;
		BPoint caret = PointAt(fSelectionStart, &caretHeight);
		StrokeLine(caret, BPoint(caret.x, caret.y + caretHeight - 1));
	}
}


// One band per line the selection touches.
void
BTextView::_DrawSelection(const font_height& height)
{
	// The text is drawn after this with the high colour, so it is put back at the end.
	rgb_color high = HighColor();
	SetHighColor(tint_color(ViewColor(), B_HIGHLIGHT_BACKGROUND_TINT));
	int32 first = _LineOf(fSelectionStart);
	int32 last = _LineOf(fSelectionEnd);
	float lineHeight = LineHeight();
	for (int32 index = first; index <= last; index++) {
		const Line& line = fLines[index];
		int32 start = max_c(line.start, fSelectionStart);
		int32 end = min_c(line.end, fSelectionEnd);
		float left = _TextLeft() + StringWidth(fText.c_str() + line.start,
			start - line.start);
		float right = _TextLeft() + StringWidth(fText.c_str() + line.start,
			end - line.start);
		// A selection going on past the line's end adds a space's width, which also makes a
		// selected empty line visible.
		if (index < last && fSelectionEnd > line.end)
			right += StringWidth(" ");
		float top = fTextRect.top + index * lineHeight;
		if (right > left) {
			FillRect(BRect(floorf(left), top, ceilf(right) - 1,
				top + height.ascent + height.descent));
		}
	}
	SetHighColor(high);
}


uint32
BTextView::_CurrentModifiers() const
{
	BWindow* window = Window();
	BMessage* message = window != NULL ? window->CurrentMessage() : NULL;
	int32 modifiers = 0;
	if (message != NULL)
		message->FindInt32("modifiers", &modifiers);
	return (uint32)modifiers;
}


void
BTextView::KeyDown(const char* bytes, int32 numBytes)
{
	if (bytes == NULL || numBytes <= 0)
		return;
	uint32 modifiers = _CurrentModifiers();
	bool extend = (modifiers & B_SHIFT_KEY) != 0;
	if ((modifiers & B_COMMAND_KEY) != 0) {
		// With Command held nothing is inserted, whether or not the key is a known shortcut.
		if (numBytes == 1)
			_HandleCommandKey(bytes[0]);
		return;
	}
	int32 caret = _Caret();
	// An arrow without Shift first drops a selection: the caret goes to the edge on that side
	// instead of one character on.
	bool collapse = !extend && fSelectionStart != fSelectionEnd;
	switch ((uint8)bytes[0]) {
		case B_BACKSPACE:
			if (!fEditable)
				return;
			// Without a selection the whole character before the caret goes, however many bytes it
			// has.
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
			_MoveCaret(collapse ? fSelectionStart : _PreviousCharacter(caret),
				extend);
			break;
		case B_RIGHT_ARROW:
			_MoveCaret(collapse ? fSelectionEnd : _NextCharacter(caret),
				extend);
			break;
		case B_UP_ARROW:
			_MoveCaret(_VerticalMove(caret, -1), extend);
			break;
		case B_DOWN_ARROW:
			_MoveCaret(_VerticalMove(caret, 1), extend);
			break;
		case B_HOME:
			_Layout();
			_MoveCaret(fLines[_LineOf(caret)].start, extend);
			break;
		case B_END:
			_Layout();
			_MoveCaret(fLines[_LineOf(caret)].end, extend);
			break;
		case B_RETURN:
			if (fEditable)
				Insert("\n", 1);
			break;
		case B_TAB:
			if (fEditable)
				Insert("\t", 1);
			break;
		case B_ESCAPE:
		case B_INSERT:
		case B_PAGE_UP:
		case B_PAGE_DOWN:
		case B_FUNCTION_KEY:
			break;
		default:
			// The cast matters: the first byte of a longer UTF-8 character is 0x80 or more, and as
			// a signed char it would be negative and rejected as a control character.
			if ((uint8)bytes[0] < 0x20 || !fEditable)
				return;
			Insert(bytes, numBytes);
			break;
	}
}


// Tells whether the key was a known shortcut. Copy(), Cut() and Paste() themselves check whether
// the view allows them.
bool
BTextView::_HandleCommandKey(char key)
{
	switch (key) {
		case 'a':
		case 'A':
			if (fSelectable)
				SelectAll();
			return true;
		case 'c':
		case 'C':
			Copy();
			return true;
		case 'x':
		case 'X':
			Cut();
			return true;
		case 'v':
		case 'V':
			Paste();
			return true;
		default:
			return false;
	}
}


void
BTextView::MouseDown(BPoint where)
{
	if (!fSelectable && !fEditable)
		return;
	if (!IsFocus())
		MakeFocus(true);
	if (!fSelectable)
		return;
	int32 offset = OffsetAt(where);
	int32 clicks = 1;
	// A message without a click count leaves clicks at 1, an ordinary click.
	if (BMessage* message = Window() != NULL ? Window()->CurrentMessage()
			: NULL)
		message->FindInt32("clicks", &clicks);
	if (clicks >= 2) {
		_SelectWord(offset);
		fTrackAnchor = fSelectionStart;
		// Tracking stays off after a double click, so the small moves that follow do not shrink
		// the selected word.
		fTracking = false;
		return;
	}
	if ((_CurrentModifiers() & B_SHIFT_KEY) != 0)
		_MoveCaret(offset, true);
	else
		_MoveCaret(offset, false);
	// The fixed end of a drag is the selection's anchor: the click itself, or with Shift the end
	// that stayed in place.
	fTrackAnchor = _Anchor();
	fTracking = true;
}


void
BTextView::MouseUp(BPoint)
{
	fTracking = false;
}


void
BTextView::MouseMoved(BPoint where, uint32, const BMessage*)
{
	if (!fTracking)
		return;
	int32 offset = OffsetAt(where);
	Select(min_c(offset, fTrackAnchor), max_c(offset, fTrackAnchor));
	// Select() puts the caret at the end, so a drag to the left corrects it afterwards and scrolls
	// again. With the anchor at 8 and the mouse at 3, the selection is 3..8 and the caret is at 3.
	fCaretAtStart = offset < fTrackAnchor;
	_ScrollToCaret();
}


void
BTextView::MakeFocus(bool focus)
{
	BView::MakeFocus(focus);
	if (!focus)
		fTracking = false;
}



void
BTextView::FrameResized(float, float)
{
	fLayoutValid = false;
	_ScrollToCaret();
}


void
BTextView::SetText(const char* text)
{
	SetText(text, text != NULL ? (int32)strlen(text) : 0);
}


// NULL or a negative length gives empty text. The caret ends up behind the last character.
void
BTextView::SetText(const char* text, int32 length)
{
	if (text == NULL || length < 0)
		length = 0;
	fText.assign(text != NULL ? text : "", (size_t)length);
	fSelectionStart = fSelectionEnd = TextLength();
	fCaretAtStart = false;
	_Changed();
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
	int64 kept = (int64)TextLength() - (fSelectionEnd - fSelectionStart);
	if (kept + length > fMaxBytes) {
		beep();
		_TextRefused();
		return;
	}
	Delete();
	fText.insert((size_t)fSelectionStart, text, (size_t)length);
	fSelectionStart = fSelectionEnd = fSelectionStart + length;
	fCaretAtStart = false;
	_Changed();
}


void
BTextView::Delete()
{
	Delete(fSelectionStart, fSelectionEnd);
}


void
BTextView::Delete(int32 start, int32 finish)
{
	// Both ends move back to character starts, so no part of a character is left behind: in "aéb",
	// where the second letter takes bytes 1 and 2, deleting 2..4 removes 1..4.
	start = _CharacterStart(start);
	finish = _CharacterStart(finish);
	if (start > finish)
		std::swap(start, finish);
	if (start == finish) {
		// An empty range leaves the text alone but still moves the caret there and drops the
		// selection.
		Select(start, start);
		return;
	}
	fText.erase((size_t)start, (size_t)(finish - start));
	fSelectionStart = fSelectionEnd = start;
	fCaretAtStart = false;
	_Changed();
}


// Accepts the ends in either order and clamps them to the text. The caret is set to the end, so
// callers that want it at the start must set fCaretAtStart after this call.
void
BTextView::Select(int32 start, int32 finish)
{
	start = _CharacterStart(start);
	finish = _CharacterStart(finish);
	if (start > finish)
		std::swap(start, finish);
	fSelectionStart = start;
	fSelectionEnd = finish;
	fCaretAtStart = false;
	_ScrollToCaret();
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
BTextView::Cut()
{
	// Read-only text cannot be removed, so cutting only copies it.
	if (!fEditable) {
		Copy();
		return;
	}
	if (fSelectionStart == fSelectionEnd)
		return;
	Copy();
	Delete();
}


void
BTextView::Copy()
{
	if (fSelectionStart == fSelectionEnd || !fSelectable)
		return;
	display_backend()->SetClipboardText(fText.c_str() + fSelectionStart,
		fSelectionEnd - fSelectionStart);
}


void
BTextView::Paste()
{
	if (!fEditable)
		return;
	char* text = NULL;
	int32 length = 0;
	if (display_backend()->GetClipboardText(&text, &length) != B_OK)
		return;
	// Insert() replaces the selection; an empty clipboard leaves it untouched.
	if (text != NULL && length > 0)
		Insert(text, length);
	// On success the buffer belongs to the caller and is released with free().
	free(text);
}


void
BTextView::SetMaxBytes(int32 max)
{
	fMaxBytes = max_c(max, (int32)0);
}


int32
BTextView::MaxBytes() const
{
	return fMaxBytes;
}


void
BTextView::_TextRefused()
{
}


void
BTextView::MakeEditable(bool editable)
{
	fEditable = editable;
	Invalidate();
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
	// An existing selection collapses to its end, as the user could no longer change it.
	if (!selectable)
		Select(fSelectionEnd, fSelectionEnd);
}


bool
BTextView::IsSelectable() const
{
	return fSelectable;
}


void
BTextView::SetWordWrap(bool wrap)
{
	fWrap = wrap;
	// Wrapped text does not scroll sideways, so an earlier scroll position must not remain.
	if (wrap)
		fScrollX = 0.0f;
	fLayoutValid = false;
	Invalidate();
}


bool
BTextView::DoesWordWrap() const
{
	return fWrap;
}


void
BTextView::SetTextRect(BRect rect)
{
	fTextRect = rect;
	fLayoutValid = false;
	_ScrollToCaret();
	Invalidate();
}


BRect
BTextView::TextRect() const
{
	return fTextRect;
}


// At least 1, because even empty text has one empty line.
int32
BTextView::CountLines() const
{
	_Layout();
	return (int32)fLines.size();
}


// Rounded up to whole pixels, so that each line starts on a pixel row if the text rectangle does.
float
BTextView::LineHeight() const
{
	font_height height;
	GetFontHeight(&height);
	return ceilf(height.ascent + height.descent + height.leading);
}


float
BTextView::TextHeight(int32 startLine, int32 endLine) const
{
	int32 count = CountLines();
	startLine = max_c(startLine, (int32)0);
	endLine = min_c(endLine, count - 1);
	if (endLine < startLine)
		return 0.0f;
	return (endLine - startLine + 1) * LineHeight();
}


// Finds the character boundary nearest to a point. Points above or below the text use the first or
// last line, so the result is usable for any position.
int32
BTextView::OffsetAt(BPoint point) const
{
	_Layout();
	int32 index = (int32)floorf((point.y - fTextRect.top) / LineHeight());
	index = max_c((int32)0, min_c(index, (int32)fLines.size() - 1));
	const Line& line = fLines[index];
	float x = point.x - _TextLeft();
	int32 offset = line.start;
	float width = 0.0f;
	while (offset < line.end) {
		int32 next = _NextCharacter(offset);
		// Measured from the line's start each time, as drawing does, rather than by adding up
		// single characters.
		float nextWidth = StringWidth(fText.c_str() + line.start,
			next - line.start);
		// The middle of a character decides: for one from 10 to 18 pixels, x = 13 gives the offset
		// before it and x = 14 the one after.
		if (x < (width + nextWidth) / 2)
			return offset;
		width = nextWidth;
		offset = next;
	}
	return line.end;
}


// Gives the top left of the caret at an offset. The optional height leaves out the leading, so it
// can be less than LineHeight().
BPoint
BTextView::PointAt(int32 offset, float* height) const
{
	_Layout();
	offset = _CharacterStart(offset);
	int32 index = _LineOf(offset);
	const Line& line = fLines[index];
	if (height != NULL) {
		font_height fontHeight;
		GetFontHeight(&fontHeight);
		*height = ceilf(fontHeight.ascent + fontHeight.descent);
	}
	float x = _TextLeft() + StringWidth(fText.c_str() + line.start,
		offset - line.start);
	return BPoint(floorf(x), fTextRect.top + index * LineHeight());
}


// While the view is being edited, Tab and Enter are text for KeyDown() to insert and not
// navigation; a subclass can give them up by returning false.
bool
BTextView::_WantsNavigationKey(char key) const
{
	return fEditable && IsFocus() && (key == B_TAB || key == B_RETURN);
}


int32
BTextView::_Caret() const
{
	return fCaretAtStart ? fSelectionStart : fSelectionEnd;
}


// The end that stays in place while the selection is extended; without a selection it equals the
// caret.
int32
BTextView::_Anchor() const
{
	return fCaretAtStart ? fSelectionEnd : fSelectionStart;
}


// Puts the caret at offset; extending keeps the other end where it is.
void
BTextView::_MoveCaret(int32 offset, bool extend)
{
	offset = _CharacterStart(offset);
	// In a view that is not selectable, extending is only a move.
	if (!extend || !fSelectable) {
		Select(offset, offset);
		return;
	}
	int32 anchor = _Anchor();
	Select(min_c(offset, anchor), max_c(offset, anchor));
	// Must follow Select(), which resets the flag.
	fCaretAtStart = offset < anchor;
}


// The line an offset is on; at a wrap the offset starts the next line.
int32
BTextView::_LineOf(int32 offset) const
{
	_Layout();
	int32 index = (int32)fLines.size() - 1;
	while (index > 0 && fLines[index].start > offset)
		index--;
	return index;
}


// The offset as far from the line start (in pixels) on another line;
// past the first or last line, the text's start or end.
int32
BTextView::_VerticalMove(int32 offset, int32 lines) const
{
	int32 index = _LineOf(offset) + lines;
	if (index < 0)
		return 0;
	if (index >= (int32)fLines.size())
		return TextLength();
	// Goes through pixels rather than byte counts, since characters differ in width and length.
	BPoint point = PointAt(offset);
	point.y = fTextRect.top + index * LineHeight();
	return OffsetAt(point);
}


// A word is a run of letters and digits (any byte of a UTF-8 sequence
// counts as a letter), or a run of spaces, or a single other character.
static int
CharacterClass(char character)
{
	// As a plain char a byte of 0x80 or more could be negative, which isalnum() does not accept.
	uint8 byte = (uint8)character;
	if (byte >= 0x80 || isalnum(byte) || byte == '_')
		return 0;
	if (byte == ' ' || byte == '\t')
		return 1;
	return 2;
}


void
BTextView::_SelectWord(int32 offset)
{
	int32 length = TextLength();
	if (length == 0)
		return;
	// A click behind the text picks its last character, so there is a byte to classify.
	offset = _CharacterStart(min_c(offset, length - 1));
	int kind = CharacterClass(fText[offset]);
	int32 start = offset;
	int32 end = _NextCharacter(offset);
	// Stepping by bytes cannot split a character, as each byte of a longer one has the same class.
	// In "foo bar", offset 4 gives 4..7.
	if (kind != 2) {
		while (start > 0 && CharacterClass(fText[start - 1]) == kind
			&& fText[start - 1] != '\n')
			start--;
		while (end < length && CharacterClass(fText[end]) == kind)
			end++;
	}
	Select(start, end);
}


void
BTextView::_Changed()
{
	// Comes first, because _ScrollToCaret() reads the line table and must see the new text.
	fLayoutValid = false;
	_ScrollToCaret();
	Invalidate();
}


// Lines end at newlines; with word wrap also after the last space that
// still fits, or inside a word too long for a line of its own.
void
BTextView::_Layout() const
{
	if (fLayoutValid)
		return;
	fLayoutValid = true;
	fLines.clear();
	float width = fTextRect.Width();
	int32 length = TextLength();
	int32 start = 0;
	// Each newline is followed by another line, so "a\\n" gives 0..1 and an empty 2..2, and the
	// table is never empty. _LineOf() and OffsetAt() depend on that.
	while (true) {
		size_t newline = fText.find('\n', (size_t)start);
		int32 end = newline == std::string::npos ? length : (int32)newline;
		int32 lineStart = start;
		while (fWrap && width > 0
			&& StringWidth(fText.c_str() + lineStart, end - lineStart) > width) {
			int32 fit = lineStart;
			int32 lastBreak = -1;
			while (fit < end) {
				int32 next = _NextCharacter(fit);
				// The first character is taken even when it is too wide; otherwise the line would
				// be empty and the loop would not advance.
				if (StringWidth(fText.c_str() + lineStart, next - lineStart)
						> width && fit > lineStart)
					break;
				if (fText[fit] == ' ')
					lastBreak = next;
				fit = next;
			}
			// The space stays on the line it ends: if nine characters of "one two three" fit, the
			// break is after the second space, giving 0..8 and 8..13.
			int32 breakAt = lastBreak > lineStart ? lastBreak : fit;
			fLines.push_back(Line{ lineStart, breakAt });
			lineStart = breakAt;
		}
		fLines.push_back(Line{ lineStart, end });
		if (newline == std::string::npos)
			break;
		start = end + 1;
	}
}


float
BTextView::_TextLeft() const
{
	return fTextRect.left - fScrollX;
}


// Only text without word wrap scrolls, and only sideways.
void
BTextView::_ScrollToCaret()
{
	if (fWrap) {
		fScrollX = 0.0f;
		return;
	}
	_Layout();
	float visible = fTextRect.Width();
	int32 caret = _Caret();
	const Line& line = fLines[_LineOf(caret)];
	float caretX = StringWidth(fText.c_str() + line.start, caret - line.start);
	float lineWidth = StringWidth(fText.c_str() + line.start,
		line.end - line.start);
	float scroll = fScrollX;
	if (caretX - scroll > visible)
		scroll = caretX - visible + kScrollMargin;
	if (caretX - scroll < 0)
		scroll = caretX - kScrollMargin;
	// After text was removed, the line is pulled back so that it fills the view again; the clamp
	// below turns a negative result for a short line into 0.
	if (lineWidth - scroll < visible)
		scroll = lineWidth - visible;
	scroll = max_c(0.0f, min_c(scroll, max_c(0.0f, lineWidth - visible
		+ kScrollMargin)));
	// Whole pixels, so scrolled text keeps its position relative to the pixel grid.
	scroll = floorf(scroll);
	if (scroll != fScrollX) {
		fScrollX = scroll;
		Invalidate();
	}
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
	// Bytes of the form 10xxxxxx continue a character, so the loop steps back over them to its
	// first byte.
	while (offset > 0 && ((uint8)fText[offset] & 0xc0) == 0x80)
		offset--;
	return offset;
}


int32
BTextView::_PreviousCharacter(int32 offset) const
{
	return offset <= 0 ? 0 : _CharacterStart(offset - 1);
}


// Takes one byte and then its continuation bytes, and stops at the text's end, so repeated calls
// always reach it.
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
