#ifndef PROGRAM_H
#define PROGRAM_H

#include "HandlerProfile.h"

class BApplication;
class BWindow;

// Each program has one of each: the profile it is built with, its
// application object and its window. They are written once
// (ProgramApp.cpp, ProgramWindow.cpp) and compiled into each program with
// its own profile and class names.
extern const HandlerProfile& kProgramProfile;
BApplication* NewApplication(const char* signature);
BWindow* NewProgramWindow();

#endif
