#ifndef _OS_H
#define _OS_H

#include <SupportDefs.h>

#define B_INFINITE_TIMEOUT INT64_MAX

// The calling thread's id for a null name; otherwise the id of the
// process's thread of that name, or B_NAME_NOT_FOUND.
thread_id find_thread(const char* name);

// The id of the running process.
team_id current_team();

// Microseconds on a clock that never goes back.
bigtime_t system_time();
status_t snooze(bigtime_t microseconds);

#endif
