/*
 * Declares the state that the box draws from: a border style and a label that the box owns, NULL
 * for none. The default flags ask for frame events, since FrameResized has to redraw the border at
 * its new place.
 */
#ifndef _BOX_H
#define _BOX_H

#include <View.h>

// A view that frames its children, with an optional label in its top
// edge.
class BBox : public BView {
public:
	BBox(BRect frame, const char* name = NULL,
		uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
		uint32 flags = B_WILL_DRAW | B_FRAME_EVENTS | B_NAVIGABLE_JUMP,
		border_style border = B_FANCY_BORDER);
	virtual ~BBox();

	virtual void AttachedToWindow();
	virtual void Draw(BRect updateRect);
	virtual void FrameResized(float width, float height);

	virtual void SetBorder(border_style border);
	border_style Border() const;
	void SetLabel(const char* label);
	const char* Label() const;

private:
	float _BorderTop() const;
	void _DrawFancyFrame(BRect frame);
	void _DrawPlainFrame(BRect frame);
	void _DrawLabel();

	border_style fBorder;
	char* fLabel;
};

#endif
