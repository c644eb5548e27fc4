// Feeds arbitrary bytes to both forms of BMessage::Unflatten. Besides the
// sanitizers it checks that the two forms agree, that a failure leaves the
// message empty, and that what is accepted flattens back to the same bytes.
#include <stdint.h>
#include <string.h>

#include <vector>

#include <DataIO.h>
#include <Entry.h>
#include <Message.h>
#include <String.h>

namespace {

// Hands out at most fStep bytes per read, as a pipe might.
class TrickleIO : public BDataIO {
public:
	TrickleIO(const uint8_t* data, size_t size, size_t step)
		: fData(data), fSize(size), fStep(step), fPosition(0) {}

	ssize_t Read(void* buffer, size_t size) override
	{
		size_t count = size < fStep ? size : fStep;
		if (count > fSize - fPosition)
			count = fSize - fPosition;
		memcpy(buffer, fData + fPosition, count);
		fPosition += count;
		return count;
	}

	size_t Position() const { return fPosition; }

private:
	const uint8_t* fData;
	size_t fSize;
	size_t fStep;
	size_t fPosition;
};


void
Check(bool condition)
{
	if (!condition)
		__builtin_trap();
}


void
CheckEmpty(const BMessage& message)
{
	Check(message.what == 0 && message.IsEmpty()
		&& message.CountNames(B_ANY_TYPE) == 0);
}


// Reads every item of every field through the typed accessors.
void
Walk(const BMessage& message, int depth)
{
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count)
			== B_OK; i++) {
		for (int32 item = 0; item < count; item++) {
			const void* data;
			ssize_t size;
			Check(message.FindData(name, type, item, &data, &size) == B_OK);
			Check(size >= 0);
			if (type == B_STRING_TYPE) {
				BString text;
				Check(message.FindString(name, item, &text) == B_OK);
				Check(text.Length() == size - 1);
			} else if (type == B_RECT_TYPE) {
				BRect rect;
				Check(message.FindRect(name, item, &rect) == B_OK);
				Check(memcmp(&rect, data, sizeof(rect)) == 0);
			} else if (type == B_REF_TYPE) {
				entry_ref ref;
				Check(message.FindRef(name, item, &ref) == B_OK);
			} else if (type == B_MESSAGE_TYPE && depth < 4) {
				BMessage inner;
				Check(message.FindMessage(name, item, &inner) == B_OK);
				Walk(inner, depth + 1);
			}
		}
		Check(message.FindData(name, type, count, NULL, NULL) != B_OK);
	}
}

}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMessage fromBuffer('old ');
	fromBuffer.AddInt32("old", 1);
	status_t bufferStatus = fromBuffer.Unflatten((const char*)data, size);
	if (bufferStatus != B_OK)
		CheckEmpty(fromBuffer);
	else {
		ssize_t flatSize = fromBuffer.FlattenedSize();
		Check(flatSize > 0 && (size_t)flatSize <= size);
		std::vector<char> again(flatSize);
		Check(fromBuffer.Flatten(again.data(), again.size()) == B_OK);
		Check(memcmp(again.data(), data, flatSize) == 0);
		Walk(fromBuffer, 0);
		BMessage copy(fromBuffer);
		Check(copy.HasSameData(fromBuffer));
	}

	size_t step = size > 0 ? 1 + data[size - 1] % 64 : 1;
	TrickleIO stream(data, size, step);
	BMessage fromStream('old ');
	status_t streamStatus = fromStream.Unflatten(&stream);
	Check((streamStatus == B_OK) == (bufferStatus == B_OK));
	if (streamStatus != B_OK)
		CheckEmpty(fromStream);
	else {
		Check(stream.Position() == (size_t)fromBuffer.FlattenedSize());
		Check(fromStream.what == fromBuffer.what);
		Check(fromStream.HasSameData(fromBuffer));
	}
	return 0;
}
