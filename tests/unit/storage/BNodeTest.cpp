/*
 * Checks how BNode stores, reads and removes attributes, and a few calls that read or change a
 * file's stat. SetUp opens fNode on a fresh file for each test. The tests look at the same file
 * from the other side with the system's xattr calls, which shows the stored form: the value under
 * the prefix user. and its type in a second attribute under user.mossgate.type. beside it.
 */
#include <gtest/gtest.h>

#include <errno.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <Entry.h>
#include <Node.h>
#include <TypeConstants.h>

#include "TestFolder.h"
#include "TestShell.h"

namespace {

// Reads an attribute without BNode. An error comes back as its text in angle brackets, so a
// missing attribute can be told from an empty one. Values over 8192 bytes give an error as well.
std::string
Xattr(const std::string& path, const std::string& name)
{
	char buffer[8192];
	ssize_t size = getxattr(path.c_str(), name.c_str(), buffer,
		sizeof(buffer));
	return size < 0 ? "<" + std::string(strerror(errno)) + ">"
		: std::string(buffer, size);
}


class BNodeTest : public testing::Test {
protected:
	void SetUp() override
	{
		fPath = fFolder / "node";
		ASSERT_TRUE(WriteFile(fPath, "contents"));
		ASSERT_EQ(fNode.SetTo(fPath.c_str()), B_OK);
	}

	TestFolder fFolder;
	std::string fPath;
	BNode fNode;
};


// One write after another, and the exact bytes the attribute then holds.
struct WriteCase {
	const char* name;
	// Offset and data of each write, in order.
	std::vector<std::pair<off_t, std::string>> writes;
	std::string value;
};

// A length of 4 for "abc" takes in the closing zero byte. Writing at 0 drops the old value, while
// a later offset changes it in place: XY at 1 turns abc into aXY and keeps the zero. A gap is
// filled with zeros, so Z at 4 after ab leaves two between them.
const WriteCase kWriteCases[] = {
	{ "StringWithNul", { { 0, std::string("abc", 4) } },
		std::string("abc\0", 4) },
	{ "OffsetZeroReplaces", { { 0, "long value" }, { 0, "x" } }, "x" },
	{ "OffsetSplicesIn", { { 0, std::string("abc", 4) }, { 1, "XY" } },
		std::string("aXY\0", 4) },
	{ "OffsetPastEndPads", { { 0, "ab" }, { 4, "Z" } },
		std::string("ab\0\0Z", 5) },
	{ "OffsetOnMissingValue", { { 2, "Q" } }, std::string("\0\0Q", 3) },
	{ "Empty", { { 0, "" } }, "" },
};


TEST_F(BNodeTest, WritesExactBytesAndTypeBeside)
{
	for (const WriteCase& test : kWriteCases) {
		SCOPED_TRACE(test.name);
		for (const auto& [offset, data] : test.writes) {
			EXPECT_EQ(fNode.WriteAttr("a:b", B_STRING_TYPE, offset,
				data.data(), data.size()), (ssize_t)data.size());
		}
		EXPECT_EQ(Xattr(fPath, "user.a:b"), test.value);
		// The type code is stored as its four characters.
		EXPECT_EQ(Xattr(fPath, "user.mossgate.type.a:b"), "CSTR");

		char buffer[64];
		ssize_t read = fNode.ReadAttr("a:b", B_STRING_TYPE, 0, buffer,
			sizeof(buffer));
		EXPECT_EQ(std::string(buffer, read > 0 ? read : 0), test.value);
		// The cases share one node and one name, and OffsetOnMissingValue only tests what it says
		// if nothing is left from the case before.
		EXPECT_EQ(fNode.RemoveAttr("a:b"), B_OK);
	}
}


TEST_F(BNodeTest, ReadGivesTheBytesWhateverTheStoredType)
{
	int32 value = 42;
	ASSERT_EQ(fNode.WriteAttr("number", B_INT32_TYPE, 0, &value,
		sizeof(value)), (ssize_t)sizeof(value));
	// The type asked for does not convert or refuse anything: the same four bytes come back both
	// times.
	for (type_code asked : { (type_code)B_INT32_TYPE,
			(type_code)B_STRING_TYPE }) {
		int32 read = 0;
		EXPECT_EQ(fNode.ReadAttr("number", asked, 0, &read, sizeof(read)),
			(ssize_t)sizeof(read));
		EXPECT_EQ(read, 42);
	}

	attr_info info;
	ASSERT_EQ(fNode.GetAttrInfo("number", &info), B_OK);
	EXPECT_EQ(info.type, (uint32)B_INT32_TYPE);
	EXPECT_EQ(info.size, 4);

	// Set by another program, without a type: read as any type.
	ASSERT_EQ(setxattr(fPath.c_str(), "user.plain", "xyz", 3, 0), 0);
	char buffer[8];
	EXPECT_EQ(fNode.ReadAttr("plain", B_RAW_TYPE, 0, buffer, sizeof(buffer)),
		3);
	// Starting at offset 1 of three bytes, two remain, though the buffer is larger.
	EXPECT_EQ(fNode.ReadAttr("plain", B_STRING_TYPE, 1, buffer,
		sizeof(buffer)), 2);
	EXPECT_EQ(std::string(buffer, 2), "yz");
	ASSERT_EQ(fNode.GetAttrInfo("plain", &info), B_OK);
	EXPECT_EQ(info.type, (uint32)B_RAW_TYPE);
	EXPECT_EQ(info.size, 3);
}


TEST_F(BNodeTest, ReadsPartOfALongValue)
{
	std::string value(3000, 'x');
	// Marks the last byte that fits into the 2000-byte buffer, so a read cut short would show.
	value[1999] = 'y';
	ASSERT_EQ(setxattr(fPath.c_str(), "user.long", value.data(), value.size(),
		0), 0);
	std::vector<char> buffer(2000);
	ASSERT_EQ(fNode.ReadAttr("long", B_STRING_TYPE, 0, buffer.data(),
		buffer.size()), 2000);
	EXPECT_EQ(buffer[1999], 'y');
	// From 2500 only 500 of the 3000 bytes remain; from 3000 the answer is 0 and no error.
	EXPECT_EQ(fNode.ReadAttr("long", B_STRING_TYPE, 2500, buffer.data(),
		buffer.size()), 500);
	EXPECT_EQ(fNode.ReadAttr("long", B_STRING_TYPE, 3000, buffer.data(),
		buffer.size()), 0);
}


TEST_F(BNodeTest, RemoveTakesValueAndType)
{
	ASSERT_EQ(fNode.WriteAttr("gone", B_STRING_TYPE, 0, "a", 2), 2);
	ASSERT_EQ(fNode.RemoveAttr("gone"), B_OK);
	char names[1024];
	ssize_t size = listxattr(fPath.c_str(), names, sizeof(names));
	// Searching the whole list for the bare name catches the type's attribute too, as its name
	// ends the same way.
	EXPECT_EQ(std::string(names, size > 0 ? size : 0).find("gone"),
		std::string::npos);
	EXPECT_EQ(fNode.RemoveAttr("gone"), B_ATTR_NOT_FOUND);
	char buffer[4];
	EXPECT_EQ(fNode.ReadAttr("gone", B_STRING_TYPE, 0, buffer, 4),
		B_ATTR_NOT_FOUND);
	attr_info info;
	EXPECT_EQ(fNode.GetAttrInfo("gone", &info), B_ATTR_NOT_FOUND);
}


TEST_F(BNodeTest, RefusesBadNamesAndArguments)
{
	char buffer[4];
	// Such a name would collide with the attributes that hold the types.
	EXPECT_EQ(fNode.WriteAttr("mossgate.type.x", B_RAW_TYPE, 0, "a", 1),
		B_NOT_ALLOWED);
	EXPECT_EQ(fNode.WriteAttr("", B_RAW_TYPE, 0, "a", 1), B_BAD_VALUE);
	EXPECT_EQ(fNode.WriteAttr(NULL, B_RAW_TYPE, 0, "a", 1), B_BAD_VALUE);
	// With the value's prefix the name has 245 characters, but with the 19 of the type's prefix it
	// has 259, over the system's limit of 255.
	EXPECT_EQ(fNode.WriteAttr(std::string(240, 'n').c_str(), B_RAW_TYPE, 0,
		"a", 1), B_NAME_TOO_LONG);
	EXPECT_EQ(fNode.WriteAttr("a", B_RAW_TYPE, -1, "a", 1), B_BAD_VALUE);
	EXPECT_EQ(fNode.ReadAttr("a", B_RAW_TYPE, -1, buffer, 4), B_BAD_VALUE);
	BNode unset;
	EXPECT_EQ(unset.ReadAttr("a", B_RAW_TYPE, 0, buffer, 4), B_NO_INIT);
	EXPECT_EQ(unset.WriteAttr("a", B_RAW_TYPE, 0, "a", 1), B_NO_INIT);
}


// A user who may not change the file gets the system's refusal back.
// The node's owner may write it; another user is told so beforehand and
// gets the system's error from the write.
TEST_F(BNodeTest, WriteFailsWithTheSystemError)
{
	if (geteuid() != 0)
		GTEST_SKIP() << "needs root to act as another user";
	// Others may read the file and enter its folder but not write, so the child fails at the write
	// and not at the open.
	ASSERT_EQ(chmod(fPath.c_str(), 0644), 0);
	ASSERT_EQ(chmod(fFolder.Path().c_str(), 0755), 0);
	// A separate process, as the change of user cannot be undone. The child reports through its
	// exit code, and _exit keeps it from running the parent's cleanup, which would remove the
	// folder.
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		// The group goes first: once the user has changed, the right to change the group is gone.
		if (setgid(65534) != 0 || setuid(65534) != 0)
			_exit(100);
		BNode node(fPath.c_str());
		if (node.InitCheck() != B_OK)
			_exit(101);
		if (node.CheckWriteAccess() != B_PERMISSION_DENIED)
			_exit(103);
		ssize_t written = node.WriteAttr("a", B_STRING_TYPE, 0, "x", 2);
		// Codes 0 and 1 are the two accepted refusals; 100 and above tell which step went wrong.
		_exit(written == B_PERMISSION_DENIED ? 0
			: written == B_NOT_ALLOWED ? 1 : 102);
	}
	int status;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_LE(WEXITSTATUS(status), 1);
	EXPECT_EQ(fNode.CheckWriteAccess(), B_OK);
	// The refused write left no value behind.
	EXPECT_EQ(Xattr(fPath, "user.a"), "<" + std::string(strerror(ENODATA))
		+ ">");
}


TEST_F(BNodeTest, OpensByRefAndEntryAndTellsItsStat)
{
	entry_ref ref;
	ASSERT_EQ(get_ref_for_path(fPath.c_str(), &ref), B_OK);
	BNode byRef(&ref);
	ASSERT_EQ(byRef.InitCheck(), B_OK);
	ASSERT_EQ(byRef.WriteAttr("shared", B_STRING_TYPE, 0, "v", 2), 2);
	char buffer[4];
	// Written through byRef and read through fNode: the attribute belongs to the file and not to
	// the object.
	EXPECT_EQ(fNode.ReadAttr("shared", B_STRING_TYPE, 0, buffer, 4), 2);

	ASSERT_EQ(fNode.SetPermissions(0640), B_OK);
	mode_t mode;
	ASSERT_EQ(fNode.GetPermissions(&mode), B_OK);
	EXPECT_EQ(mode, 0640u);
	uid_t owner;
	ASSERT_EQ(fNode.GetOwner(&owner), B_OK);
	// The test made the file itself, so its owner is the effective user.
	EXPECT_EQ(owner, geteuid());
	ASSERT_EQ(fNode.SetModificationTime(1000000), B_OK);
	time_t when;
	ASSERT_EQ(fNode.GetModificationTime(&when), B_OK);
	EXPECT_EQ(when, 1000000);
	EXPECT_TRUE(fNode.IsFile());

	BNode missing((fFolder / "none").c_str());
	EXPECT_EQ(missing.InitCheck(), B_ENTRY_NOT_FOUND);
	struct stat info;
	// The node gives back the error its opening failed with, not B_NO_INIT.
	EXPECT_EQ(missing.GetStat(&info), B_ENTRY_NOT_FOUND);
}

}
