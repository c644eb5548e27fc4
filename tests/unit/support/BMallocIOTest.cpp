/*
 * Drives a growable and a fixed memory stream through the same calls by way of their common base
 * class, then checks where they differ: zero-filled growth, a full buffer and read-only memory.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include <DataIO.h>

namespace {

// The same steps on a growable and on a fixed buffer.
TEST(BMallocIOTest, ReadsWritesAndSeeksLikeAFile)
{
	BMallocIO grown;
	// With blocks of 3 the five bytes of "hello" don't fit in one, so the buffer has to grow.
	grown.SetBlockSize(3);
	char fixedBuffer[8] = {};
	BMemoryIO fixed(fixedBuffer, sizeof(fixedBuffer));
	off_t size;
	EXPECT_EQ(fixed.GetSize(&size), B_OK);
	EXPECT_EQ(size, 8);
	BPositionIO* streams[] = {&grown, &fixed};

	for (BPositionIO* io : streams) {
		EXPECT_EQ(io->SetSize(0), B_OK);
		EXPECT_EQ(io->Write("hello", 5), 5);
		EXPECT_EQ(io->Position(), 5);
		EXPECT_EQ(io->Seek(1, SEEK_SET), 1);
		char bytes[16] = {};
		EXPECT_EQ(io->Read(bytes, 3), 3);
		EXPECT_STREQ(bytes, "ell");
		EXPECT_EQ(io->Seek(-1, SEEK_END), 4);
		// From position 4 this would land at -6; the refusal leaves the position alone, as the
		// one-byte read next shows.
		EXPECT_EQ(io->Seek(-10, SEEK_CUR), B_BAD_VALUE);
		EXPECT_EQ(io->Read(bytes, sizeof(bytes)), 1);
		EXPECT_EQ(io->Read(bytes, sizeof(bytes)), 0);
		EXPECT_EQ(io->WriteAt(6, "!", 1), 1);
		EXPECT_EQ(io->GetSize(&size), B_OK);
		EXPECT_EQ(size, 7);
		EXPECT_EQ(io->SetSize(2), B_OK);
		EXPECT_EQ(io->ReadAt(0, bytes, sizeof(bytes)), 2);
	}

	// The size was cut to 2, so bytes 2 to 9 must read as zero although "hello" once reached into
	// them.
	EXPECT_EQ(grown.WriteAt(10, "x", 1), 1);
	EXPECT_EQ(grown.BufferLength(), 11u);
	EXPECT_EQ(memcmp(grown.Buffer(), "he\0\0\0\0\0\0\0\0x", 11), 0);

	// Two of the three bytes fit between 6 and the capacity of 8, and the short count is returned;
	// starting at 8 nothing fits, which is an error.
	EXPECT_EQ(fixed.WriteAt(6, "xyz", 3), 2);
	EXPECT_EQ(fixed.WriteAt(8, "x", 1), B_DEVICE_FULL);
	const char text[] = "abc";
	BMemoryIO readOnly(static_cast<const void*>(text), 3);
	EXPECT_EQ(readOnly.Write("z", 1), B_NOT_ALLOWED);
	std::string all(3, '\0');
	EXPECT_EQ(readOnly.ReadExactly(all.data(), 3), B_OK);
	EXPECT_EQ(all, "abc");
	EXPECT_EQ(readOnly.ReadExactly(all.data(), 1), B_BAD_DATA);
}

}
