#ifndef PROGRAM_H
#define PROGRAM_H

#include "HandlerProfile.h"

class BApplication;

// Each program defines these once: the profile it is built with and its
// application object.
extern const HandlerProfile& kProgramProfile;
BApplication* NewApplication(const char* signature);

#endif
