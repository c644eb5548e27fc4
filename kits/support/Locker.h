#ifndef _LOCKER_H
#define _LOCKER_H

#include <SupportDefs.h>

struct LockerState;

// A recursive lock owned by one thread at a time: the owner may lock it
// again, and must unlock it as often as it locked it.
class BLocker {
public:
	BLocker(const char* name = NULL);
	~BLocker();

	bool Lock();
	// B_TIMED_OUT when the lock is not had within timeout microseconds.
	status_t LockWithTimeout(bigtime_t timeout);
	void Unlock();

	// True when the calling thread holds the lock.
	bool IsLocked() const;
	thread_id LockingThread() const;
	int32 CountLocks() const;
	const char* Name() const;

private:
	BLocker(const BLocker&) = delete;
	BLocker& operator=(const BLocker&) = delete;

	LockerState* fState;
};

#endif
