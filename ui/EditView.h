#ifndef EDIT_VIEW_H
#define EDIT_VIEW_H

#include <Box.h>
#include <Entry.h>
#include <String.h>

#include "HandlerProfile.h"

class BBitmap;
class BTextControl;

// The settings panel: the program's icon and file name, and in a program
// with a local directory the "Local dir" field that edits it.
class EditView : public BBox {
public:
	EditView(const HandlerProfile& profile, entry_ref ref);
	virtual ~EditView();

	virtual void MessageReceived(BMessage* message);
	virtual void AllAttached();
	virtual void Draw(BRect updateRect);
	virtual void FrameResized(float width, float height);

	void Save();

private:
	void Init();
	void _BuildField();
	void _FocusField();
	void _ShowTooLong(bool show);
	void _DrawTooLong();

	const HandlerProfile& fProfile;
	entry_ref fRef;
	BBitmap* fIcon;
	BTextControl* fLocalDirControl;
	BString fLocalDirAsRead;
	bool fShowsTooLong;
};

#endif
