#ifndef _CONTROL_H
#define _CONTROL_H

#include <Invoker.h>
#include <View.h>

class BMessage;

enum {
	B_CONTROL_OFF = 0,
	B_CONTROL_ON = 1,
};

// A view the user works with that sends a message when invoked: to its
// target, or to its window when it has none.
class BControl : public BView, public BInvoker {
public:
	BControl(BRect frame, const char* name, const char* label,
		BMessage* message, uint32 resizingMode, uint32 flags);
	virtual ~BControl();

	virtual void AttachedToWindow();
	virtual void MakeFocus(bool focus = true);
	virtual void KeyDown(const char* bytes, int32 numBytes);

	virtual void SetLabel(const char* label);
	const char* Label() const;
	virtual void SetValue(int32 value);
	int32 Value() const;
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;

	virtual status_t Invoke(BMessage* message = NULL);

protected:
	// Whether to draw the focus mark: focused and enabled.
	bool IsFocusMarked() const;

private:
	BControl(const BControl&);
	BControl& operator=(const BControl&);

	char* fLabel;
	int32 fValue;
	bool fEnabled;
};

#endif
