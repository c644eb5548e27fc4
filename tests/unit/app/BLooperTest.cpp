/*
 * Exercises BLooper's message queue, locking, quitting and handler targeting from a test thread
 * and the looper's own thread. The tests post numbered messages, and RecordingLooper stores the
 * numbers during dispatch under its own mutex. WaitForValues sleeps on that mutex, so a test can
 * follow progress without taking the looper lock and holding up dispatch. A looper deletes itself
 * when it quits, so tests learn of its end through an atomic flag that they own and its destructor
 * sets.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <Looper.h>
#include <Message.h>

namespace {

using namespace std::chrono_literals;

enum {
	kRecord = 'rcrd',
	kCheckLock = 'chkl',
	kSelfQuit = 'selq',
};

// Records what it receives and how the lock looked while it did.
class RecordingLooper : public BLooper {
public:
	RecordingLooper(std::atomic<bool>* deleted = NULL)
		: BLooper("recorder"), fDeleted(deleted), fAllowQuit(true) {}

	~RecordingLooper() override
	{
		if (fDeleted != NULL)
			*fDeleted = true;
	}

	void MessageReceived(BMessage* message) override
	{
		std::lock_guard<std::mutex> guard(fMutex);
		switch (message->what) {
			case kRecord:
			{
				// A kRecord message without a value is stored as -1, so it still counts for
				// WaitForValues.
				int32 value = -1;
				message->FindInt32("value", &value);
				fValues.push_back(value);
				break;
			}
			case kCheckLock:
				fLockedInDispatch = IsLocked()
					&& LockingThread() == find_thread(NULL)
					&& Thread() == find_thread(NULL);
				// Dispatch already holds the lock once, so this nested Lock() should bring the
				// count to 2.
				Lock();
				fNestedCount = CountLocks();
				Unlock();
				break;
			case kSelfQuit:
				fValues.push_back(-2);
				fChanged.notify_all();
				Quit();
				return;
			default:
				BLooper::MessageReceived(message);
				break;
		}
		fChanged.notify_all();
	}

	bool QuitRequested() override { return fAllowQuit; }

	// The predicate is checked under fMutex before sleeping, so values stored before the call
	// count too. Returns false if fewer than count values have arrived after 10 seconds.
	bool WaitForValues(size_t count)
	{
		std::unique_lock<std::mutex> guard(fMutex);
		return fChanged.wait_for(guard, 10s,
			[&] { return fValues.size() >= count; });
	}

	std::vector<int32> Values()
	{
		std::lock_guard<std::mutex> guard(fMutex);
		return fValues;
	}

	// Points to the caller's flag, which must outlive the looper; NULL if nobody watches.
	std::atomic<bool>* fDeleted;
	std::atomic<bool> fAllowQuit;
	// Not atomic: the looper thread writes this and fNestedCount under fMutex, and a test may read
	// them only after WaitForValues has taken the same mutex.
	bool fLockedInDispatch = false;
	int32 fNestedCount = 0;

private:
	std::mutex fMutex;
	std::condition_variable fChanged;
	std::vector<int32> fValues;
};


// A NULL handler leaves the choice to the looper, which uses its preferred handler if one is set.
status_t
PostValue(BLooper* looper, int32 value, BHandler* handler = NULL)
{
	BMessage message(kRecord);
	message.AddInt32("value", value);
	return looper->PostMessage(&message, handler);
}


bool
WaitFor(const std::atomic<bool>& flag)
{
	// 1000 sleeps of 10 ms give the flag about 10 seconds.
	for (int i = 0; i < 1000 && !flag; i++)
		std::this_thread::sleep_for(10ms);
	return flag;
}


TEST(BLooperTest, DeliversInOrderBeforeAndAfterRun)
{
	std::atomic<bool> deleted(false);
	RecordingLooper* looper = new RecordingLooper(&deleted);
	BMessage reused(kRecord);
	reused.AddInt32("value", 0);
	ASSERT_EQ(looper->PostMessage(&reused), B_OK);
	// The looper got a copy: changing ours must not reach it.
	reused.RemoveName("value");
	reused.AddInt32("value", 99);
	// With the 0 posted above, 50 messages are queued before any thread exists to read them.
	for (int32 i = 1; i < 50; i++)
		ASSERT_EQ(PostValue(looper, i), B_OK);
	EXPECT_FALSE(looper->IsRunning());

	thread_id thread = looper->Run();
	EXPECT_GT(thread, 0);
	EXPECT_NE(thread, find_thread(NULL));
	EXPECT_EQ(looper->Thread(), thread);
	EXPECT_LT(looper->Run(), 0);
	for (int32 i = 50; i < 100; i++)
		ASSERT_EQ(PostValue(looper, i), B_OK);
	ASSERT_TRUE(looper->WaitForValues(100));
	std::vector<int32> values = looper->Values();
	for (int32 i = 0; i < 100; i++)
		EXPECT_EQ(values[i], i);

	// Quit() must be called with the lock held. From another thread it returns only once the
	// looper is gone, so the flag can be checked at once, and there is no looper left to unlock.
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	EXPECT_TRUE(deleted);
}


TEST(BLooperTest, LockIsRecursiveAndOwned)
{
	RecordingLooper* looper = new RecordingLooper;
	looper->Run();

	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(looper->CountLocks(), 2);
	EXPECT_EQ(looper->LockingThread(), find_thread(NULL));
	EXPECT_TRUE(looper->IsLocked());

	std::thread other([&] {
		// IsLocked() asks whether the calling thread holds the lock, so it is false here although
		// the test thread holds it twice. The timeout is in microseconds, so 20 ms.
		EXPECT_FALSE(looper->IsLocked());
		EXPECT_EQ(looper->LockWithTimeout(20000), B_TIMED_OUT);
	});
	other.join();

	// While we hold the lock the looper cannot dispatch.
	ASSERT_EQ(PostValue(looper, 7), B_OK);
	std::this_thread::sleep_for(50ms);
	EXPECT_TRUE(looper->Values().empty());
	looper->Unlock();
	looper->Unlock();
	EXPECT_FALSE(looper->IsLocked());
	ASSERT_TRUE(looper->WaitForValues(1));

	// Messages are handled in order, so once 8 is recorded the lock check before it has finished
	// and its results can be read.
	looper->PostMessage(kCheckLock);
	PostValue(looper, 8);
	ASSERT_TRUE(looper->WaitForValues(2));
	EXPECT_TRUE(looper->fLockedInDispatch);
	EXPECT_EQ(looper->fNestedCount, 2);

	// Quit() has to cope with a lock that is held more than once.
	looper->Lock();
	looper->Lock();
	looper->Quit();
}


TEST(BLooperTest, QuitsFromEveryThread)
{
	struct Case {
		const char* how;
		bool run;
	} cases[] = {
		{"never run", false},
		{"from another thread", true},
		{"by a message", true},
		{"by its own thread", true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.how);
		std::atomic<bool> deleted(false);
		RecordingLooper* looper = new RecordingLooper(&deleted);
		PostValue(looper, 1);
		if (c.run)
			looper->Run();
		std::string how(c.how);
		if (how == "never run") {
			looper->Lock();
			looper->Quit();
			EXPECT_TRUE(deleted);
		} else if (how == "from another thread") {
			ASSERT_TRUE(looper->WaitForValues(1));
			looper->Lock();
			looper->Lock();
			// Left in the queue: deleted with the looper, never delivered.
			PostValue(looper, 2);
			looper->Quit();
			EXPECT_TRUE(deleted);
		} else if (how == "by a message") {
			// This quit runs on the looper's own thread, so the test can't wait inside Quit() and
			// polls the flag instead.
			looper->PostMessage(B_QUIT_REQUESTED);
			EXPECT_TRUE(WaitFor(deleted));
		} else {
			looper->PostMessage(kSelfQuit);
			EXPECT_TRUE(WaitFor(deleted));
		}
	}
}


TEST(BLooperTest, RefusedQuitKeepsRunning)
{
	std::atomic<bool> deleted(false);
	RecordingLooper* looper = new RecordingLooper(&deleted);
	looper->fAllowQuit = false;
	looper->Run();
	looper->PostMessage(B_QUIT_REQUESTED);
	// Queued behind the quit request, so its arrival proves that the request was handled and
	// refused.
	PostValue(looper, 5);
	ASSERT_TRUE(looper->WaitForValues(1));
	EXPECT_FALSE(deleted);
	EXPECT_TRUE(looper->IsRunning());
	looper->fAllowQuit = true;
	looper->PostMessage(B_QUIT_REQUESTED);
	EXPECT_TRUE(WaitFor(deleted));
}


class CountingHandler : public BHandler {
public:
	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case kRecord:
				fCount++;
				break;
			default:
				BHandler::MessageReceived(message);
				break;
		}
	}

	// Atomic because the looper thread counts while the test thread reads.
	std::atomic<int> fCount{0};
};


TEST(BLooperTest, TargetsHandlers)
{
	RecordingLooper* looper = new RecordingLooper;
	RecordingLooper* stranger = new RecordingLooper;
	CountingHandler handler;
	looper->AddHandler(&handler);
	EXPECT_EQ(handler.Looper(), looper);
	// The looper is itself one of its handlers, hence 2 and not 1.
	EXPECT_EQ(looper->CountHandlers(), 2);
	EXPECT_EQ(stranger->PostMessage(kRecord, &handler), B_BAD_HANDLER);

	looper->Run();
	PostValue(looper, 1, &handler);
	PostValue(looper, 2, &handler);
	// Goes to the looper after two messages for the handler. Once 3 is recorded, both have been
	// counted.
	PostValue(looper, 3);
	ASSERT_TRUE(looper->WaitForValues(1));
	EXPECT_EQ(handler.fCount, 2);
	EXPECT_EQ(looper->Values(), std::vector<int32>{3});

	looper->Lock();
	looper->SetPreferredHandler(&handler);
	looper->Unlock();
	// 4 names no handler and goes to the preferred one, raising its count to 3. 5 names the
	// looper, which bypasses the preferred handler.
	PostValue(looper, 4);
	PostValue(looper, 5, looper);
	ASSERT_TRUE(looper->WaitForValues(2));
	EXPECT_EQ(handler.fCount, 3);

	looper->Lock();
	// The handler lives on the stack, so it is detached before the looper goes. Removing it also
	// clears its role as preferred handler.
	EXPECT_TRUE(looper->RemoveHandler(&handler));
	EXPECT_EQ(looper->PreferredHandler(), nullptr);
	looper->Quit();
	stranger->Lock();
	stranger->Quit();
	EXPECT_EQ(handler.Looper(), nullptr);
}

}
