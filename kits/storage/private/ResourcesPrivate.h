#ifndef _RESOURCES_PRIVATE_H
#define _RESOURCES_PRIVATE_H

#include <Resources.h>

// What the other kits and the tests may ask of a BResources beyond its
// public interface.
struct ResourcesPrivate {
	static status_t SetToRunningImage(BResources* resources)
		{ return resources->_SetToRunningImage(); }
};

#endif
