#include <Looper.h>

#include <pthread.h>
#include <string.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <Locker.h>
#include <Message.h>
#include <MessagePrivate.h>

// Every looper that exists, with its lock and an id that no later looper
// at the same address gets. The lock outlives the looper, so that a thread
// waiting for it while the looper is deleted wakes up and finds the looper
// gone instead of touching freed memory. Never destroyed: threads may
// still be deleting loopers while the process exits.
struct LooperEntry {
	std::shared_ptr<BLocker> lock;
	uint64 id;
};

struct LooperRegistry {
	std::mutex lock;
	std::condition_variable gone;
	std::unordered_map<const BLooper*, LooperEntry> loopers;
	uint64 nextId = 1;
};

static LooperRegistry&
Registry()
{
	static LooperRegistry* sRegistry = new LooperRegistry;
	return *sRegistry;
}

struct LooperState {
	std::shared_ptr<BLocker> lock = std::make_shared<BLocker>("looper");

	// Guards everything below.
	std::mutex mutex;
	std::condition_variable changed;
	std::deque<BMessage*> queue;
	bool endLoop = false;
	bool deleteWhenDone = false;
	bool started = false;
	bool running = false;
	bool hasThread = false;
	pthread_t thread;
	thread_id threadId = -1;

	std::vector<BHandler*> handlers;
	BHandler* preferred = NULL;
	BMessage* current = NULL;
};


BLooper::BLooper(const char* name)
	:
	BHandler(name),
	fState(new LooperState)
{
	_SetLooper(this);
	LooperRegistry& registry = Registry();
	std::lock_guard<std::mutex> guard(registry.lock);
	registry.loopers[this] = {fState->lock, registry.nextId++};
}


BLooper::~BLooper()
{
	bool join = false;
	{
		std::lock_guard<std::mutex> guard(fState->mutex);
		fState->endLoop = true;
		fState->changed.notify_all();
		join = fState->hasThread && fState->running
			&& !pthread_equal(fState->thread, pthread_self());
	}
	if (join) {
		// Deleted directly while its thread still runs: stop it first.
		while (fState->lock->IsLocked())
			fState->lock->Unlock();
		pthread_join(fState->thread, NULL);
	}
	{
		LooperRegistry& registry = Registry();
		std::lock_guard<std::mutex> guard(registry.lock);
		registry.loopers.erase(this);
		registry.gone.notify_all();
	}

	for (BMessage* message : fState->queue)
		delete message;
	for (BHandler* handler : fState->handlers)
		handler->_SetLooper(NULL);
	_SetLooper(NULL);
	delete fState;
}


status_t
BLooper::PostMessage(uint32 command)
{
	BMessage message(command);
	return PostMessage(&message, NULL);
}


status_t
BLooper::PostMessage(BMessage* message)
{
	return PostMessage(message, NULL);
}


status_t
BLooper::PostMessage(uint32 command, BHandler* handler)
{
	BMessage message(command);
	return PostMessage(&message, handler);
}


status_t
BLooper::PostMessage(BMessage* message, BHandler* handler)
{
	if (message == NULL)
		return B_BAD_VALUE;
	if (handler != NULL && handler->Looper() != this)
		return B_BAD_HANDLER;

	BMessage* copy = new BMessage(*message);
	MessagePrivate::SetTarget(copy, handler);
	std::lock_guard<std::mutex> guard(fState->mutex);
	if (fState->endLoop) {
		delete copy;
		return B_ERROR;
	}
	fState->queue.push_back(copy);
	fState->changed.notify_one();
	return B_OK;
}


void
BLooper::DispatchMessage(BMessage* message, BHandler* handler)
{
	switch (message->what) {
		case B_QUIT_REQUESTED:
			if (QuitRequested())
				Quit();
			break;
		default:
			handler->MessageReceived(message);
			break;
	}
}



BMessage*
BLooper::CurrentMessage() const
{
	return fState->current;
}


void
BLooper::AddHandler(BHandler* handler)
{
	if (handler == NULL || handler == this || handler->Looper() != NULL)
		return;
	std::lock_guard<std::mutex> guard(fState->mutex);
	fState->handlers.push_back(handler);
	handler->_SetLooper(this);
}


bool
BLooper::RemoveHandler(BHandler* handler)
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	auto found = std::find(fState->handlers.begin(), fState->handlers.end(),
		handler);
	if (found == fState->handlers.end())
		return false;
	fState->handlers.erase(found);
	handler->_SetLooper(NULL);
	if (fState->preferred == handler)
		fState->preferred = NULL;
	return true;
}


// The looper counts as its own first handler.
int32
BLooper::CountHandlers() const
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	return (int32)fState->handlers.size() + 1;
}


BHandler*
BLooper::PreferredHandler() const
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	return fState->preferred;
}


void
BLooper::SetPreferredHandler(BHandler* handler)
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	if (handler == NULL || handler == this
		|| std::find(fState->handlers.begin(), fState->handlers.end(),
			handler) != fState->handlers.end())
		fState->preferred = handler;
}


thread_id
BLooper::Run()
{
	std::unique_lock<std::mutex> guard(fState->mutex);
	if (fState->started)
		return B_BAD_VALUE;
	int error = pthread_create(&fState->thread, NULL, _ThreadEntry, this);
	if (error != 0)
		return b_from_errno(error);
	fState->started = true;
	fState->hasThread = true;
	fState->changed.wait(guard, [this] { return fState->threadId >= 0; });
	return fState->threadId;
}


// From the looper's own thread the loop ends after the current message
// and the thread then deletes the looper. From any other thread the
// caller's locks are given up, the thread is waited for and the looper
// deleted here; a looper whose own thread already quit it is deleted by
// that thread, and this call returns once it is gone.
void
BLooper::Quit()
{
	thread_id self = find_thread(NULL);
	bool started;
	bool hasThread;
	{
		std::lock_guard<std::mutex> guard(fState->mutex);
		started = fState->started;
		hasThread = fState->hasThread;
		if (started && fState->threadId == self) {
			fState->endLoop = true;
			fState->deleteWhenDone = hasThread;
			fState->changed.notify_all();
			return;
		}
	}
	if (!started) {
		_DeleteLocked();
		return;
	}
	if (!hasThread) {
		// A loop run in some other thread's own call belongs to that call.
		_EndLoop();
		return;
	}

	if (!IsLocked() && !Lock())
		return;
	bool condemned;
	{
		std::lock_guard<std::mutex> guard(fState->mutex);
		condemned = fState->deleteWhenDone;
	}
	uint64 id = _LooperId(this);
	int32 locks = CountLocks();
	_EndLoop();
	// A looper that is quitting itself may be deleted by its own thread as
	// soon as the last lock is given back: nothing here touches it after.
	for (int32 i = 0; i < locks; i++)
		Unlock();
	if (condemned) {
		_WaitUntilGone(this, id);
		return;
	}
	pthread_join(fState->thread, NULL);
	{
		std::lock_guard<std::mutex> guard(fState->mutex);
		fState->running = false;
		fState->hasThread = false;
	}
	_DeleteLocked();
}


bool
BLooper::QuitRequested()
{
	return true;
}


bool
BLooper::Lock()
{
	return LockWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}


void
BLooper::Unlock()
{
	fState->lock->Unlock();
}


status_t
BLooper::LockWithTimeout(bigtime_t timeout)
{
	return _LockLooper(this, timeout);
}


// Only the looper's address is looked at until the registry vouches for
// it, so that locking a looper that is gone fails instead of crashing.
status_t
BLooper::_LockLooper(const BLooper* looper, bigtime_t timeout)
{
	LooperRegistry& registry = Registry();
	std::shared_ptr<BLocker> lock;
	{
		std::lock_guard<std::mutex> guard(registry.lock);
		auto found = registry.loopers.find(looper);
		if (found == registry.loopers.end())
			return B_BAD_VALUE;
		lock = found->second.lock;
	}
	status_t status = lock->LockWithTimeout(timeout);
	if (status != B_OK)
		return status;
	{
		std::lock_guard<std::mutex> guard(registry.lock);
		auto found = registry.loopers.find(looper);
		if (found != registry.loopers.end() && found->second.lock == lock)
			return B_OK;
	}
	lock->Unlock();
	return B_BAD_VALUE;
}


uint64
BLooper::_LooperId(const BLooper* looper)
{
	LooperRegistry& registry = Registry();
	std::lock_guard<std::mutex> guard(registry.lock);
	auto found = registry.loopers.find(looper);
	return found != registry.loopers.end() ? found->second.id : 0;
}


void
BLooper::_WaitUntilGone(const BLooper* looper, uint64 id)
{
	LooperRegistry& registry = Registry();
	std::unique_lock<std::mutex> guard(registry.lock);
	registry.gone.wait(guard, [&] {
		auto found = registry.loopers.find(looper);
		return found == registry.loopers.end() || found->second.id != id;
	});
}


bool
BLooper::IsLocked() const
{
	return fState->lock->IsLocked();
}


thread_id
BLooper::LockingThread() const
{
	return fState->lock->LockingThread();
}


int32
BLooper::CountLocks() const
{
	return fState->lock->CountLocks();
}


// Deletes the looper holding its lock, so that nobody else is inside it;
// whoever waits for the lock meanwhile gets it once the looper is gone,
// and fails.
void
BLooper::_DeleteLocked()
{
	std::shared_ptr<BLocker> lock = fState->lock;
	if (!Lock())
		return;
	delete this;
	while (lock->IsLocked())
		lock->Unlock();
}


thread_id
BLooper::Thread() const
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	return fState->threadId;
}


bool
BLooper::IsRunning() const
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	return fState->running;
}


void
BLooper::_RunLoopHere()
{
	{
		std::lock_guard<std::mutex> guard(fState->mutex);
		if (fState->running)
			return;
		fState->started = true;
		fState->running = true;
		fState->threadId = find_thread(NULL);
	}
	_Loop();
	std::lock_guard<std::mutex> guard(fState->mutex);
	fState->running = false;
}


BMessage*
BLooper::_NextMessage()
{
	std::unique_lock<std::mutex> guard(fState->mutex);
	fState->changed.wait(guard,
		[this] { return fState->endLoop || !fState->queue.empty(); });
	if (fState->endLoop)
		return NULL;
	BMessage* message = fState->queue.front();
	fState->queue.pop_front();
	return message;
}


bool
BLooper::_QuitRequestedFlag() const
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	return fState->endLoop;
}


void
BLooper::_EndLoop()
{
	std::lock_guard<std::mutex> guard(fState->mutex);
	fState->endLoop = true;
	fState->changed.notify_all();
}


// The handler a message goes to: its target while that still belongs to
// this looper, else the preferred handler, else the looper itself.
static BHandler*
ResolveTarget(BLooper* looper, LooperState* state, BMessage* message)
{
	std::lock_guard<std::mutex> guard(state->mutex);
	BHandler* target = MessagePrivate::Target(message);
	if (target == NULL)
		return state->preferred != NULL ? state->preferred : looper;
	if (target == looper
		|| std::find(state->handlers.begin(), state->handlers.end(), target)
			!= state->handlers.end())
		return target;
	return NULL;
}


void
BLooper::_Loop()
{
	while (BMessage* message = _NextMessage()) {
		Lock();
		if (_QuitRequestedFlag()) {
			Unlock();
			delete message;
			break;
		}
		BHandler* handler = ResolveTarget(this, fState, message);
		if (handler != NULL) {
			fState->current = message;
			DispatchMessage(message, handler);
			fState->current = NULL;
		}
		delete message;
		Unlock();
	}
}


void*
BLooper::_ThreadEntry(void* data)
{
	BLooper* looper = (BLooper*)data;
	LooperState* state = looper->fState;
	if (looper->Name() != NULL) {
		char name[16];
		strncpy(name, looper->Name(), sizeof(name) - 1);
		name[sizeof(name) - 1] = '\0';
		pthread_setname_np(pthread_self(), name);
	}
	{
		std::lock_guard<std::mutex> guard(state->mutex);
		state->threadId = find_thread(NULL);
		state->running = true;
		state->changed.notify_all();
	}

	looper->_Loop();

	bool deleteSelf;
	{
		std::lock_guard<std::mutex> guard(state->mutex);
		deleteSelf = state->deleteWhenDone;
		if (deleteSelf)
			state->running = false;
	}
	if (deleteSelf) {
		pthread_detach(pthread_self());
		looper->_DeleteLocked();
	}
	return NULL;
}
