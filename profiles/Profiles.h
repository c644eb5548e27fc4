#ifndef PROFILES_H
#define PROFILES_H

#include "HandlerProfile.h"

// The profiles of the programs.
extern const HandlerProfile kHaulportProfile;
extern const HandlerProfile kRinglaneProfile;
extern const HandlerProfile kKeywayProfile;

#endif
