/*
 * Atom numbers valid only on the display given to Intern(), which must succeed before the fields
 * are used.
 */
#ifndef _X11_ATOMS_H
#define _X11_ATOMS_H

#include <X11/Xlib.h>

// The atoms the backend uses, interned with one round trip.
struct X11Atoms {
	// A new field needs its own row in kAtomNames, or the build stops.
	Atom wmProtocols;
	Atom wmDeleteWindow;
	Atom netWMName;
	Atom utf8String;
	Atom netWMWindowType;
	Atom netWMWindowTypeNormal;
	Atom netWMWindowTypeDialog;
	Atom netWMWindowTypeUtility;
	Atom netWMWindowTypePopupMenu;
	Atom netWMState;
	Atom netWMStateModal;
	Atom netWMPid;
	Atom netWMIcon;
	Atom netActiveWindow;
	Atom netSupportingWMCheck;
	Atom motifWMHints;
	Atom clipboard;
	Atom targets;
	Atom text;
	Atom incr;
	Atom timestamp;
	Atom selectionProperty;

	bool Intern(Display* display);
};

#endif
