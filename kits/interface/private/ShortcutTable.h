#ifndef _SHORTCUT_TABLE_H
#define _SHORTCUT_TABLE_H

#include <vector>

#include <SupportDefs.h>

class BHandler;
class BMenuItem;
class BMessage;

// Kit-private: a window's keyboard shortcuts. Each is a key with the
// modifiers it wants and what it does: a message the table owns, for a
// target, or a menu item to invoke. On this host Control is the command
// key, and every shortcut wants it, so a shortcut tells only whether it
// also wants Shift and Option; letters match in either case.
class ShortcutTable {
public:
	struct Shortcut {
		uint32 key;
		uint32 modifiers;
		BMessage* message;
		BHandler* target;
		BMenuItem* item;
	};

	ShortcutTable();
	~ShortcutTable();

	// Takes message; one for the same key and modifiers is replaced.
	void Add(uint32 key, uint32 modifiers, BMessage* message,
		BHandler* target);
	// The item's own shortcut, if it has one.
	void AddItem(BMenuItem* item);
	void Remove(uint32 key, uint32 modifiers);
	void RemoveItem(BMenuItem* item);

	const Shortcut* Find(uint32 key, uint32 modifiers) const;

private:
	ShortcutTable(const ShortcutTable&);
	ShortcutTable& operator=(const ShortcutTable&);

	void _Put(uint32 key, uint32 modifiers, BMessage* message,
		BHandler* target, BMenuItem* item);

	std::vector<Shortcut> fShortcuts;
};

#endif
