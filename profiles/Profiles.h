#ifndef PROFILES_H
#define PROFILES_H

#include "HandlerProfile.h"

// The profiles of the two programs.
extern const HandlerProfile kHaulportProfile;
extern const HandlerProfile kRinglaneProfile;

#endif
