// Writes the fuzzer's seed corpus: valid flattened messages, among them
// window frame files (what 0 and one rect field "winframe").
#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

#include <Entry.h>
#include <Message.h>
#include <String.h>

static bool
Write(const std::string& folder, const char* name, const BMessage& message)
{
	std::vector<char> flat(message.FlattenedSize());
	if (message.Flatten(flat.data(), flat.size()) != B_OK)
		return false;
	std::string path = folder + "/" + name;
	FILE* file = fopen(path.c_str(), "wb");
	if (file == NULL)
		return false;
	bool written = fwrite(flat.data(), 1, flat.size(), file) == flat.size();
	return fclose(file) == 0 && written;
}


static BMessage
Frame(BRect rect)
{
	BMessage frame;
	frame.AddRect("winframe", rect);
	return frame;
}


int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
		return 2;
	}
	std::string folder = argv[1];
	bool ok = true;

	ok &= Write(folder, "frame-plain", Frame(BRect(100, 80, 420, 300)));
	ok &= Write(folder, "frame-negative", Frame(BRect(-50, -20, 10, 5)));
	ok &= Write(folder, "frame-odd",
		Frame(BRect(NAN, INFINITY, -INFINITY, 1e30f)));

	ok &= Write(folder, "empty", BMessage());
	ok &= Write(folder, "what-only", BMessage('help'));

	BMessage argvMessage(B_ARGV_RECEIVED);
	argvMessage.AddString("argv", "app");
	argvMessage.AddString("argv", "ftp://guest@host:21/pub");
	argvMessage.AddInt32("argc", 2);
	ok &= Write(folder, "argv", argvMessage);

	BMessage scalars('scal');
	scalars.AddInt8("int8", -3);
	scalars.AddInt16("int16", 300);
	scalars.AddInt32("int32", 1);
	scalars.AddInt32("int32", -1);
	scalars.AddUInt32("uint32", 0xffffffff);
	scalars.AddInt64("int64", 1LL << 40);
	scalars.AddBool("bool", false);
	scalars.AddFloat("float", 0.5f);
	scalars.AddDouble("double", 2.5);
	scalars.AddPoint("point", BPoint(3, 4));
	scalars.AddPointer("pointer", NULL);
	scalars.AddData("raw", B_RAW_TYPE, "\x00\xff", 2, false);
	scalars.AddData("mime", B_MIME_STRING_TYPE, "text/plain", 11, false);
	ok &= Write(folder, "scalars", scalars);

	BMessage refs(B_REFS_RECEIVED);
	entry_ref ref(0, 0, "file name");
	ref.set_directory_path("/tmp");
	refs.AddRef("refs", &ref);
	ok &= Write(folder, "refs", refs);

	BMessage nested = Frame(BRect(0, 0, 9, 9));
	for (int i = 0; i < 4; i++) {
		BMessage outer('nest');
		outer.AddString("level", BString() << (int32)i);
		outer.AddMessage("inner", &nested);
		nested = outer;
	}
	ok &= Write(folder, "nested", nested);

	if (!ok) {
		fprintf(stderr, "could not write the corpus to %s\n", folder.c_str());
		return 1;
	}
	return 0;
}
