/*
 * Ties each atom name to the X11Atoms field that keeps its number, then fills the fields from one
 * request. Intern() sends the table's names as an array and stores each answer through the member
 * pointer in the same row, so row order does not matter.
 */
#include "X11Atoms.h"

struct AtomName {
	const char* name;
	Atom X11Atoms::* member;
};

static const AtomName kAtomNames[] = {
	{ "WM_PROTOCOLS", &X11Atoms::wmProtocols },
	{ "WM_DELETE_WINDOW", &X11Atoms::wmDeleteWindow },
	{ "_NET_WM_NAME", &X11Atoms::netWMName },
	{ "UTF8_STRING", &X11Atoms::utf8String },
	{ "_NET_WM_WINDOW_TYPE", &X11Atoms::netWMWindowType },
	{ "_NET_WM_WINDOW_TYPE_NORMAL", &X11Atoms::netWMWindowTypeNormal },
	{ "_NET_WM_WINDOW_TYPE_DIALOG", &X11Atoms::netWMWindowTypeDialog },
	{ "_NET_WM_WINDOW_TYPE_UTILITY", &X11Atoms::netWMWindowTypeUtility },
	{ "_NET_WM_WINDOW_TYPE_POPUP_MENU", &X11Atoms::netWMWindowTypePopupMenu },
	{ "_NET_WM_STATE", &X11Atoms::netWMState },
	{ "_NET_WM_STATE_MODAL", &X11Atoms::netWMStateModal },
	{ "_NET_WM_PID", &X11Atoms::netWMPid },
	{ "_NET_WM_ICON", &X11Atoms::netWMIcon },
	{ "_NET_ACTIVE_WINDOW", &X11Atoms::netActiveWindow },
	{ "_NET_SUPPORTING_WM_CHECK", &X11Atoms::netSupportingWMCheck },
	{ "_MOTIF_WM_HINTS", &X11Atoms::motifWMHints },
	{ "CLIPBOARD", &X11Atoms::clipboard },
	{ "TARGETS", &X11Atoms::targets },
	{ "TEXT", &X11Atoms::text },
	{ "INCR", &X11Atoms::incr },
	{ "TIMESTAMP", &X11Atoms::timestamp },
	{ "_MOSSGATE_SELECTION", &X11Atoms::selectionProperty },
};

static const int kAtomCount = sizeof(kAtomNames) / sizeof(kAtomNames[0]);
// Holds only while the struct has nothing but Atom fields: 22 rows need 22 fields. Two rows naming
// the same field would still pass.
static_assert(sizeof(X11Atoms) == kAtomCount * sizeof(Atom),
	"a name for each atom");


bool
X11Atoms::Intern(Display* display)
{
	char* names[kAtomCount];
	Atom atoms[kAtomCount];
	for (int index = 0; index < kAtomCount; index++)
		names[index] = const_cast<char*>(kAtomNames[index].name);
	// False makes the server create names it does not know yet. On failure no field has been
	// written.
	if (!XInternAtoms(display, names, kAtomCount, False, atoms))
		return false;
	for (int index = 0; index < kAtomCount; index++)
		this->*kAtomNames[index].member = atoms[index];
	return true;
}
