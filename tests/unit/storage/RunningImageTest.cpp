#include <gtest/gtest.h>

#include <string>

#include <File.h>
#include <Resources.h>
#include <ResourcesPrivate.h>

namespace {


// The program's own resources read from its image are the ones its file
// holds, item for item.
TEST(BResourcesTest, RunningImageHoldsWhatTheFileHolds)
{
	BResources image;
	ASSERT_EQ(ResourcesPrivate::SetToRunningImage(&image), B_OK);
	BFile file("/proc/self/exe", B_READ_ONLY);
	BResources stored(&file);
	ASSERT_EQ(stored.InitCheck(), B_OK);

	ASSERT_EQ(image.CountResources(), 2);
	ASSERT_EQ(stored.CountResources(), image.CountResources());
	for (int32 i = 0; i < image.CountResources(); i++) {
		type_code type;
		int32 id;
		const char* name;
		size_t size;
		ASSERT_TRUE(image.GetResourceInfo(i, &type, &id, &name, &size));
		SCOPED_TRACE(name);
		size_t storedSize = 0;
		const void* storedData = stored.LoadResource(type, id, &storedSize);
		ASSERT_NE(storedData, nullptr);
		const void* data = image.LoadResource(type, name, &size);
		ASSERT_NE(data, nullptr);
		EXPECT_EQ(std::string((const char*)data, size),
			std::string((const char*)storedData, storedSize));
	}
	size_t size = 0;
	const char* text = (const char*)image.LoadResource('CSTR', "test:linked",
		&size);
	ASSERT_NE(text, nullptr);
	EXPECT_STREQ(text, "linked into the image");
}

}
