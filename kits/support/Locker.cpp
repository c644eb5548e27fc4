/*
 * Builds a recursive lock from a mutex, a condition variable, an owner and a count. The mutex is
 * held only while owner and count are looked at or changed; the lock itself is the count being
 * above zero, which waiters sleep on until Unlock brings it to zero.
 */
#include <Locker.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include <OS.h>

struct LockerState {
	std::string name;
	mutable std::mutex mutex;
	std::condition_variable released;
	thread_id owner = -1;
	int32 count = 0;
};


BLocker::BLocker(const char* name)
	:
	fState(new LockerState)
{
	if (name != NULL)
		fState->name = name;
}


BLocker::~BLocker()
{
	delete fState;
}


bool
BLocker::Lock()
{
	return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}


status_t
BLocker::LockWithTimeout(bigtime_t timeout)
{
	thread_id self = find_thread(NULL);
	std::unique_lock<std::mutex> guard(fState->mutex);
	// The owner must not wait for itself, so it only counts up: after two locks the first Unlock
	// leaves 1 and the lock stays held.
	if (fState->owner == self) {
		fState->count++;
		return B_OK;
	}
	auto isFree = [this] { return fState->count == 0; };
	// Far beyond any real wait, and safe from overflow in the clock.
	static const bigtime_t kForever = (bigtime_t)1 << 52;
	// B_INFINITE_TIMEOUT lands here and waits without a deadline. A zero or negative timeout below
	// just tries once.
	if (timeout >= kForever)
		fState->released.wait(guard, isFree);
	else if (!fState->released.wait_for(guard,
			std::chrono::microseconds(timeout > 0 ? timeout : 0), isFree))
		return B_TIMED_OUT;
	fState->owner = self;
	fState->count = 1;
	return B_OK;
}


void
BLocker::Unlock()
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	// An Unlock from a thread that does not hold the lock is ignored.
	if (fState->owner != find_thread(NULL) || fState->count == 0)
		return;
	if (--fState->count == 0) {
		fState->owner = -1;
		fState->released.notify_one();
	}
}


bool
BLocker::IsLocked() const
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	return fState->count > 0 && fState->owner == find_thread(NULL);
}


thread_id
BLocker::LockingThread() const
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	return fState->owner;
}


int32
BLocker::CountLocks() const
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	return fState->count;
}


const char*
BLocker::Name() const
{
	return fState->name.c_str();
}
