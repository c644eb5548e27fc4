#ifndef PROGRAM_H
#define PROGRAM_H

#include "HandlerProfile.h"

class BApplication;

// Each program defines these once, with its own profile and classes.
extern const HandlerProfile kProfile;
BApplication* NewApplication(const char* signature);

#endif
