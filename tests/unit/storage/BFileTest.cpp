/*
 * Checks BFile on real files: the open modes, reading and writing with and without moving the
 * position, and resizing. The open modes run from a table that gives the file's state before and
 * after. Two further tests look at the descriptor behind the object: it must close when another
 * program is executed, and opening a pipe must not block.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <Entry.h>
#include <File.h>

#include "TestFolder.h"
#include "TestShell.h"

namespace {

// Whether the file exists with "old text", how it is opened, and the expected status. A NULL in
// write means no write is tried, a NULL in after that the contents are not looked at.
struct OpenCase {
	const char* name;
	bool exists;
	uint32 mode;
	status_t status;
	const char* write;
	const char* after;
};

const OpenCase kOpenCases[] = {
	{ "ReadMissing", false, B_READ_ONLY, B_ENTRY_NOT_FOUND, NULL, NULL },
	{ "CreateMissing", false, B_WRITE_ONLY | B_CREATE_FILE, B_OK, "new",
		"new" },
	{ "FailIfExists", true, B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS,
		B_FILE_EXISTS, NULL, "old text" },
	{ "WriteOverwritesFromStart", true, B_WRITE_ONLY, B_OK, "NEW",
		"NEW text" },
	{ "Erase", true, B_READ_WRITE | B_ERASE_FILE, B_OK, "e", "e" },
	{ "AtEnd", true, B_WRITE_ONLY | B_OPEN_AT_END, B_OK, "!", "old text!" },
	{ "ReadOnlyRefusesWrites", true, B_READ_ONLY, B_OK, "x", "old text" },
	{ "UnknownMode", true, 0x40000000, B_BAD_VALUE, NULL, "old text" },
};


TEST(BFileTest, OpensInEachMode)
{
	for (const OpenCase& test : kOpenCases) {
		SCOPED_TRACE(test.name);
		TestFolder folder;
		std::string path = folder / "file";
		if (test.exists) {
			ASSERT_TRUE(WriteFile(path, "old text"));
		}
		BFile file(path.c_str(), test.mode);
		ASSERT_EQ(file.InitCheck(), test.status);
		if (test.write != NULL) {
			ssize_t size = strlen(test.write);
			ssize_t written = file.Write(test.write, size);
			// The open succeeds for reading only, and it is the write that is refused.
			EXPECT_EQ(written, file.IsWritable() ? size : (ssize_t)B_FILE_ERROR);
		}
		if (test.after != NULL) {
			// The BFile is still open here, so the written bytes must have reached the file
			// without waiting for a close.
			EXPECT_EQ(ReadFile(path), test.after);
		}
	}
}


TEST(BFileTest, ReadsWritesSeeksAndSizes)
{
	TestFolder folder;
	std::string path = folder / "file";
	BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(file.InitCheck(), B_OK);
	ASSERT_EQ(file.Write("hello world", 11), 11);
	EXPECT_EQ(file.Position(), 11);
	EXPECT_EQ(file.WriteAt(6, "W", 1), 1);
	// Still 11: WriteAt works at its own offset and leaves the position alone.
	EXPECT_EQ(file.Position(), 11);
	// Five before the end of 11 bytes is 6, where the W was just written; the read below gets the
	// 5 bytes left of the 16 asked for.
	EXPECT_EQ(file.Seek(-5, SEEK_END), 6);
	char buffer[16] = {};
	EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 5);
	EXPECT_STREQ(buffer, "World");
	EXPECT_EQ(file.ReadAt(0, buffer, 5), 5);
	EXPECT_EQ(std::string(buffer, 5), "hello");
	// The first read ended at 11 and ReadAt did not move that, so nothing is left to read.
	EXPECT_EQ(file.Read(buffer, 4), 0);
	EXPECT_EQ(file.ReadAt(-1, buffer, 1), B_BAD_VALUE);

	ASSERT_EQ(file.SetSize(5), B_OK);
	off_t size;
	ASSERT_EQ(file.GetSize(&size), B_OK);
	EXPECT_EQ(size, 5);
	EXPECT_EQ(ReadFile(path), "hello");
	EXPECT_EQ(file.Seek(-1, SEEK_SET), B_BAD_VALUE);

	BFile unset;
	// Without a file, Read and GetSize give different errors.
	EXPECT_EQ(unset.Read(buffer, 1), B_FILE_ERROR);
	EXPECT_EQ(unset.GetSize(&size), B_NO_INIT);
}


// Another program started by this one does not inherit the file.
TEST(BFileTest, ClosedOnExec)
{
	TestFolder folder;
	std::string path = folder / "file";
	entry_ref ref;
	ASSERT_TRUE(WriteFile(path, "x"));
	ASSERT_EQ(get_ref_for_path(path.c_str(), &ref), B_OK);
	BFile file(&ref, B_READ_ONLY);
	ASSERT_EQ(file.InitCheck(), B_OK);

	int found = 0;
	// Each entry is a link from a descriptor's number to its open file, so the BFile's descriptor
	// can be found without asking the object for it.
	DIR* descriptors = opendir("/proc/self/fd");
	ASSERT_NE(descriptors, nullptr);
	while (struct dirent* entry = readdir(descriptors)) {
		char target[PATH_MAX];
		std::string link = std::string("/proc/self/fd/") + entry->d_name;
		// The text from readlink has no terminator, so the length is used below. The comparison
		// needs a path free of links, as the system gives the resolved one.
		ssize_t length = readlink(link.c_str(), target, sizeof(target) - 1);
		if (length <= 0 || std::string(target, length) != path)
			continue;
		found++;
		EXPECT_NE(fcntl(atoi(entry->d_name), F_GETFD) & FD_CLOEXEC, 0);
	}
	closedir(descriptors);
	// Without this, a search that matched nothing would pass unnoticed.
	EXPECT_EQ(found, 1);
}

}


// A pipe in a file's place opens at once and tells that it is no file;
// without a reader, opening it for writing fails instead of waiting.
TEST(BFileTest, PipeNeverHoldsTheOpenUp)
{
	TestFolder folder;
	std::string path = folder / "pipe";
	ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
	// Should an open block after all, the signal ends the process after 10 seconds instead of
	// letting the run hang; the alarm is cancelled at the end.
	alarm(10);
	BFile reader(path.c_str(), B_READ_ONLY);
	EXPECT_EQ(reader.InitCheck(), B_OK);
	EXPECT_FALSE(reader.IsFile());
	EXPECT_EQ(BFile(path.c_str(), B_WRITE_ONLY).InitCheck(), B_OK);
	// Closes the only reading end, so the next open for writing finds no reader and gets ENXIO.
	reader.Unset();
	EXPECT_EQ(BFile(path.c_str(), B_WRITE_ONLY).InitCheck(),
		b_from_errno(ENXIO));
	alarm(0);
}
