/*
 * Checks thread lookup by name and for the caller, including after fork(), and that snooze() and
 * system_time() agree on microseconds.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <OS.h>

namespace {

TEST(OSTest, FindsThreadsAndKeepsTime)
{
	EXPECT_EQ(find_thread(NULL), (thread_id)syscall(SYS_gettid));
	EXPECT_EQ(current_team(), getpid());

	// Stays at -1 until the thread has named itself, so the lookup by name can't run too early;
	// done then keeps the thread alive until the lookups are over.
	std::atomic<thread_id> tid(-1);
	std::atomic<bool> done(false);
	std::thread named([&] {
		pthread_setname_np(pthread_self(), "finder-test");
		tid = find_thread(NULL);
		while (!done)
			snooze(1000);
	});
	while (tid < 0)
		snooze(1000);
	EXPECT_EQ(find_thread("finder-test"), tid.load());
	EXPECT_NE(find_thread("finder-test"), find_thread(NULL));
	EXPECT_EQ(find_thread("no-such-thread"), B_NAME_NOT_FOUND);
	done = true;
	named.join();

	// A forked child is its own thread, though it starts with the
	// parent's memory.
	thread_id parent = find_thread(NULL);
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		thread_id own = find_thread(NULL);
		// A process's first thread has the process id as its thread id. _exit() leaves without
		// running the exit handlers copied from the parent.
		_exit(own == getpid() && own != parent ? 0 : 1);
	}
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
	EXPECT_EQ(find_thread(NULL), parent);

	bigtime_t before = system_time();
	EXPECT_EQ(snooze(20000), B_OK);
	bigtime_t elapsed = system_time() - before;
	EXPECT_GE(elapsed, 20000);
	// The upper bound is a generous 2 seconds, to allow for a busy machine.
	EXPECT_LT(elapsed, 2000000);
}

}
