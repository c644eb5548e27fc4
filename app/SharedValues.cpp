#include "HandlerProfile.h"

const char* const kMakerName = "Mossgate";
const char* const kVersion = "1.0";
const char* const kMakerHomePage = MOSSGATE_HOME_PAGE;
