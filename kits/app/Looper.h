#ifndef _LOOPER_H
#define _LOOPER_H

#include <Handler.h>
#include <Message.h>
#include <OS.h>

struct LooperState;

// A handler with a message queue and a thread that dispatches it. The
// thread is started by Run(); until then messages posted to the looper
// wait in its queue. The lock is recursive and owned by one thread; a
// new looper is not locked. Messages still queued when the looper goes
// are deleted undelivered.
class BLooper : public BHandler {
public:
	BLooper(const char* name = NULL);
	virtual ~BLooper();

	status_t PostMessage(uint32 command);
	status_t PostMessage(BMessage* message);
	status_t PostMessage(uint32 command, BHandler* handler);
	status_t PostMessage(BMessage* message, BHandler* handler);

	virtual void DispatchMessage(BMessage* message, BHandler* handler);
	BMessage* CurrentMessage() const;

	void AddHandler(BHandler* handler);
	bool RemoveHandler(BHandler* handler);
	int32 CountHandlers() const;
	BHandler* PreferredHandler() const;
	void SetPreferredHandler(BHandler* handler);

	// Starts the looper's own thread and returns its id.
	virtual thread_id Run();
	// Ends the loop and deletes the looper. Called from another thread,
	// it must hold the lock, and returns once the looper's thread is gone.
	virtual void Quit();
	virtual bool QuitRequested();

	// Fails once the looper has been deleted, also for a thread that was
	// waiting for the lock meanwhile.
	bool Lock();
	void Unlock();
	status_t LockWithTimeout(bigtime_t timeout);
	bool IsLocked() const;
	thread_id LockingThread() const;
	int32 CountLocks() const;
	thread_id Thread() const;
	bool IsRunning() const;

protected:
	// Runs the loop in the calling thread until Quit(); BApplication uses
	// it so that its loop runs in the thread that called Run().
	void _RunLoopHere();
	// Takes the next message from the queue, waiting for one; null once
	// the loop has been told to end.
	BMessage* _NextMessage();
	bool _QuitRequestedFlag() const;
	// Tells the loop to end once the message being dispatched is done,
	// without deleting the looper or waiting for its thread.
	void _EndLoop();
	// Locks the looper at that address if there still is one.
	static status_t _LockLooper(const BLooper* looper, bigtime_t timeout);

private:
	friend class BApplication;

	void _Loop();
	void _DeleteLocked();
	// An id of the looper at that address, or 0 when there is none; waits
	// until the looper of that id is gone.
	static uint64 _LooperId(const BLooper* looper);
	static void _WaitUntilGone(const BLooper* looper, uint64 id);
	static void* _ThreadEntry(void* looper);

	LooperState* fState;
};

#endif
