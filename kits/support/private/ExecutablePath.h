#ifndef _EXECUTABLE_PATH_H
#define _EXECUTABLE_PATH_H

#include <string>

#include <SupportDefs.h>

// Kit-private: the absolute path of the running executable, links
// resolved, as the system knows it.
status_t executable_path(std::string* path);

#endif
