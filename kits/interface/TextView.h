#ifndef _TEXT_VIEW_H
#define _TEXT_VIEW_H

#include <string>

#include <View.h>

// Text in one line or more, with a selection; offsets are in bytes and
// always kept at the start of a UTF-8 character. Editing by keys covers
// typing, the two delete keys and moving the caret.
class BTextView : public BView {
public:
	BTextView(BRect frame, const char* name, BRect textRect,
		uint32 resizingMode, uint32 flags);
	virtual ~BTextView();

	virtual void Draw(BRect updateRect);
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void MouseDown(BPoint where);
	virtual void MakeFocus(bool focus = true);
	virtual void MessageReceived(BMessage* message);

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

	void MakeEditable(bool editable = true);
	bool IsEditable() const;
	void MakeSelectable(bool selectable = true);
	bool IsSelectable() const;
	void SetTextRect(BRect rect);
	BRect TextRect() const;

private:
	int32 _CharacterStart(int32 offset) const;
	int32 _PreviousCharacter(int32 offset) const;
	int32 _NextCharacter(int32 offset) const;

	std::string fText;
	int32 fSelectionStart;
	int32 fSelectionEnd;
	BRect fTextRect;
	bool fEditable;
	bool fSelectable;
};

#endif
