#ifndef _TEXT_VIEW_H
#define _TEXT_VIEW_H

#include <string>
#include <vector>

#include <View.h>

// Text in one line or more, with a selection; offsets are in bytes and
// always kept at the start of a UTF-8 character. Lines break at
// newlines and, with word wrap on, where the text rectangle ends; a
// text without word wrap scrolls sideways to keep the caret in sight.
//
// Keys: typed text replaces the selection; the arrows, Home and End
// move the caret, with Shift they extend the selection; Backspace and
// Delete remove the selection or one character; Ctrl+X, C, V and A cut,
// copy, paste (through the desktop's clipboard) and select all. The
// mouse places the caret, a drag selects, a double click selects a
// word, Shift and a click extend the selection.
class BTextView : public BView {
public:
	BTextView(BRect frame, const char* name, BRect textRect,
		uint32 resizingMode, uint32 flags);
	virtual ~BTextView();

	virtual void Draw(BRect updateRect);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	virtual void MouseMoved(BPoint where, uint32 transit,
		const BMessage* dragMessage);
	virtual void MakeFocus(bool focus = true);
	virtual void FrameResized(float width, float height);

	void SetText(const char* text);
	void SetText(const char* text, int32 length);
	const char* Text() const;
	int32 TextLength() const;
	void Insert(const char* text);
	void Insert(const char* text, int32 length);
	void Delete();
	void Delete(int32 start, int32 finish);

	void Select(int32 start, int32 finish);
	void SelectAll();
	void GetSelection(int32* start, int32* finish) const;

	// The desktop's clipboard, as plain text.
	void Cut();
	void Copy();
	void Paste();

	// Typed, pasted and inserted text that would make the text longer
	// than max bytes is refused whole, with a beep. SetText() is not
	// bound by it.
	void SetMaxBytes(int32 max);
	int32 MaxBytes() const;

	void MakeEditable(bool editable = true);
	bool IsEditable() const;
	void MakeSelectable(bool selectable = true);
	bool IsSelectable() const;
	void SetWordWrap(bool wrap);
	bool DoesWordWrap() const;
	void SetTextRect(BRect rect);
	BRect TextRect() const;

	int32 CountLines() const;
	float LineHeight() const;
	// The height of lines startLine to endLine, both included.
	float TextHeight(int32 startLine, int32 endLine) const;
	// The offset nearest to a point, and the left top of the character
	// at an offset, in the view's coordinates.
	int32 OffsetAt(BPoint point) const;
	BPoint PointAt(int32 offset, float* height = NULL) const;

private:
	virtual bool _WantsNavigationKey(char key) const;
	// Text was refused for the byte limit, after the beep.
	virtual void _TextRefused();
	// The modifiers of the event being handled.
	uint32 _CurrentModifiers() const;

	struct Line {
		int32 start;
		int32 end;
	};

	bool _HandleCommandKey(char key);
	void _MoveCaret(int32 offset, bool extend);
	int32 _Caret() const;
	int32 _Anchor() const;
	int32 _LineOf(int32 offset) const;
	int32 _VerticalMove(int32 offset, int32 lines) const;
	void _SelectWord(int32 offset);
	void _Changed();
	void _Layout() const;
	void _ScrollToCaret();
	float _TextLeft() const;
	void _DrawSelection(const font_height& height);

	int32 _CharacterStart(int32 offset) const;
	int32 _PreviousCharacter(int32 offset) const;
	int32 _NextCharacter(int32 offset) const;

	std::string fText;
	int32 fSelectionStart;
	int32 fSelectionEnd;
	bool fCaretAtStart;
	BRect fTextRect;
	bool fEditable;
	bool fSelectable;
	bool fWrap;
	float fScrollX;
	bool fTracking;
	int32 fTrackAnchor;
	int32 fMaxBytes;

	mutable std::vector<Line> fLines;
	mutable bool fLayoutValid;
};

#endif
