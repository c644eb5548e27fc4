#include "HandlerProfile.h"

const char* const kMakerName = "Mossgate";
const char* const kMakerHomePage = MOSSGATE_HOME_PAGE;
