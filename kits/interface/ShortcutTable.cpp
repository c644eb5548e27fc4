/*
 * Maps a key with modifiers to a message and target, or to a menu item. Both are normalized when
 * stored and when looked up, so the two sides compare equal, and _Put() removes an earlier entry
 * first, so a combination occurs once. The table owns its messages, but not targets or items.
 */
#include <ShortcutTable.h>

#include <ctype.h>

#include <InterfaceDefs.h>
#include <Message.h>
#include <MenuItem.h>

static const uint32 kShortcutModifiers = B_SHIFT_KEY | B_COMMAND_KEY
	| B_OPTION_KEY;


static uint32
NormalizedKey(uint32 key)
{
	return key < 128 ? (uint32)tolower((int)key) : key;
}


static uint32
ShortcutModifiers(uint32 modifiers)
{
	// Command is implied and bits outside the mask are dropped, so Shift alone matches the same
	// entry as Shift with Command.
	modifiers |= B_COMMAND_KEY;
	return modifiers & kShortcutModifiers;
}


ShortcutTable::ShortcutTable()
{
}


ShortcutTable::~ShortcutTable()
{
	for (Shortcut& shortcut : fShortcuts)
		delete shortcut.message;
}


void
ShortcutTable::Add(uint32 key, uint32 modifiers, BMessage* message,
	BHandler* target)
{
	if (message == NULL || key == 0) {
		// The message is taken over even when the shortcut is refused.
		delete message;
		return;
	}
	_Put(key, modifiers, message, target, NULL);
}


void
ShortcutTable::AddItem(BMenuItem* item)
{
	uint32 modifiers = 0;
	uint32 key = item != NULL ? item->Shortcut(&modifiers) : 0;
	if (key != 0)
		_Put(key, modifiers, NULL, NULL, item);
}


void
ShortcutTable::Remove(uint32 key, uint32 modifiers)
{
	const Shortcut* shortcut = Find(key, modifiers);
	if (shortcut == NULL)
		return;
	delete shortcut->message;
	fShortcuts.erase(fShortcuts.begin() + (shortcut - fShortcuts.data()));
}


void
ShortcutTable::RemoveItem(BMenuItem* item)
{
	// Runs backwards, so erasing does not shift entries still to be visited.
	for (size_t index = fShortcuts.size(); index-- > 0;) {
		if (fShortcuts[index].item == item)
			fShortcuts.erase(fShortcuts.begin() + index);
	}
}


// The result points into the vector and holds only until the table changes.
const ShortcutTable::Shortcut*
ShortcutTable::Find(uint32 key, uint32 modifiers) const
{
	key = NormalizedKey(key);
	modifiers = ShortcutModifiers(modifiers);
	for (const Shortcut& shortcut : fShortcuts) {
		if (shortcut.key == key && shortcut.modifiers == modifiers)
			return &shortcut;
	}
	return NULL;
}


void
ShortcutTable::_Put(uint32 key, uint32 modifiers, BMessage* message,
	BHandler* target, BMenuItem* item)
{
	Remove(key, modifiers);
	Shortcut shortcut = { NormalizedKey(key), ShortcutModifiers(modifiers),
		message, target, item };
	fShortcuts.push_back(shortcut);
}
