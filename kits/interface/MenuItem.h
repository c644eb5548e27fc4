#ifndef _MENU_ITEM_H
#define _MENU_ITEM_H

#include <InterfaceDefs.h>
#include <Rect.h>

#include <Invoker.h>

class BHandler;
class BMenu;
class BMessage;

// One entry of a menu: a label, or a submenu that the item owns, and the
// message it sends when invoked. The message goes to the target, or to
// the window of the menu tree the item belongs to.
class BMenuItem : public BInvoker {
public:
	BMenuItem(const char* label, BMessage* message, char shortcut = 0,
		uint32 modifiers = 0);
	BMenuItem(BMenu* submenu, BMessage* message = NULL);
	virtual ~BMenuItem();

	virtual void SetLabel(const char* label);
	const char* Label() const;
	virtual void SetEnabled(bool enabled);
	bool IsEnabled() const;
	virtual void SetMarked(bool marked);
	bool IsMarked() const;
	virtual void SetShortcut(char shortcut, uint32 modifiers);
	char Shortcut(uint32* modifiers = NULL) const;

	BMenu* Submenu() const;
	BMenu* Menu() const;
	BRect Frame() const;
	bool IsSelected() const;

	virtual status_t Invoke(BMessage* message = NULL);

protected:
	virtual void GetContentSize(float* width, float* height);
	virtual void DrawContent();
	virtual void Draw();
	virtual void Highlight(bool highlight);
	BPoint ContentLocation() const;

private:
	friend class BMenu;
	friend class MenuTracker;

	BMenuItem(const BMenuItem&);
	BMenuItem& operator=(const BMenuItem&);

	void _Init(const char* label, BMessage* message, char shortcut,
		uint32 modifiers);
	void _SetMenu(BMenu* menu);
	// The shortcut as a menu shows it, such as "Ctrl+Q"; empty without.
	void _ShortcutLabel(char* buffer, size_t size) const;
	void _DrawShortcut();
	void _DrawSubmenuArrow();

	char* fLabel;
	BMenu* fSubmenu;
	BMenu* fMenu;
	BRect fFrame;
	char fShortcut;
	uint32 fModifiers;
	bool fEnabled;
	bool fMarked;
	bool fSelected;
};

#endif
