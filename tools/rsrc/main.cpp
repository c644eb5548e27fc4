// rsrc: the resources of an executable.
//
//   rsrc build DEFINITION OUTPUT.cpp   writes a C++ source that carries
//                                      the resources into the program
//   rsrc list FILE                     prints the resources of FILE
//
// A definition holds one resource a line; a message or a version takes
// a block that ends with a line holding only "}". Anything after '#' is
// a comment, blank lines do not count.
//
//   string  "NAME" 'TYPE' ID "TEXT"
//   int32   "NAME" 'TYPE' ID NUMBER
//   uint32  "NAME" 'TYPE' ID NUMBER
//   raw     "NAME" 'TYPE' ID HEXBYTES...
//   message "NAME" 'TYPE' ID WHAT {
//       string "FIELD" "TEXT"
//       int32  "FIELD" NUMBER
//   }
//   version "NAME" 'TYPE' ID {
//       app    MAJOR.MIDDLE.MINOR VARIETY INTERNAL "SHORT" "LONG"
//       system MAJOR.MIDDLE.MINOR VARIETY INTERNAL "SHORT" "LONG"
//   }
//
// TYPE is a four-character code. ID, NUMBER and WHAT are decimal or 0x
// hexadecimal; WHAT may also be a four-character code in ''. Texts take
// the escapes \\ \" \n \t \r and \xHH; a string resource is stored with
// its terminating zero byte. A field given on more lines gets one item
// for each. A version block holds the application's record and, when
// given, the system's, which otherwise is all zero and empty; VARIETY is
// development, alpha, beta, gamma, golden_master or final. The data are
// stored as this host's kits read them: integers little-endian, a
// message flattened, a version as two 340-byte version_info records.
//
// Example:
//   string  "BEOS:APP_SIG"   'MIMS' 1 "application/x-vnd.example-tool"
//   uint32  "BEOS:APP_FLAGS" 'APPF' 1 1
//   version "BEOS:APP_VERSION" 'APPV' 1 {
//       app 1.2.0 beta 3 "Tool 1.2" "Tool 1.2, a small example"
//   }
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <File.h>
#include <Resources.h>
#include <ResourceBlob.h>

#include "DefinitionParser.h"
#include "ResourceLister.h"

static const int kUsageError = 64;


static bool
ReadText(const char* path, std::string& text)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return false;
	std::ostringstream content;
	content << in.rdbuf();
	text = content.str();
	return !in.bad();
}


// The blob goes into the section that BResources reads, kept by the
// compiler and linker although nothing refers to it; a record of where it
// lies goes into a section of its own, which the linker gives bounds.
static std::string
SourceFor(const char* definition, const std::vector<uint8>& blob)
{
	std::string source;
	source += "// Written by rsrc from ";
	source += definition;
	source += "; change that file, not this one.\n\n"
		"#if defined(__has_attribute)\n"
		"#if __has_attribute(retain)\n"
		"#define RSRC_KEEP used, retain\n"
		"#endif\n"
		"#endif\n"
		"#ifndef RSRC_KEEP\n"
		"#define RSRC_KEEP used\n"
		"#endif\n\n"
		"static const unsigned char kResourceData["
		+ std::to_string(blob.size()) + "]\n"
		"\t__attribute__((section(\".rsrc_data\"), RSRC_KEEP, aligned(8)))"
		" = {";
	for (size_t i = 0; i < blob.size(); i++) {
		char byte[8];
		snprintf(byte, sizeof(byte), "0x%02x,", blob[i]);
		source += i % 12 == 0 ? "\n\t" : " ";
		source += byte;
	}
	source += "\n};\n\n"
		"// Where the running program finds the same bytes in its own image,\n"
		"// without reading its file.\n"
		"struct rsrc_image { const unsigned char* data; unsigned long size; };\n"
		"static rsrc_image kResourceImage\n"
		"\t__attribute__((section(\"rsrc_images\"), RSRC_KEEP, aligned(8)))"
		" = {\n\tkResourceData, sizeof(kResourceData)\n};\n";
	return source;
}


// Written beside the output, then renamed over it: a build that stops
// halfway leaves no half-written source behind.
static bool
WriteText(const char* path, const std::string& text)
{
	std::string temporary = std::string(path) + ".tmp";
	{
		std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
		out << text;
		out.close();
		if (!out) {
			unlink(temporary.c_str());
			return false;
		}
	}
	return rename(temporary.c_str(), path) == 0;
}


static int
Build(const char* definition, const char* output)
{
	std::string text;
	if (!ReadText(definition, text)) {
		fprintf(stderr, "rsrc: %s: %s\n", definition, strerror(errno));
		return 1;
	}
	DefinitionParser parser;
	ResourceBlob blob;
	if (parser.Parse(text, blob) != B_OK) {
		fprintf(stderr, "rsrc: %s: %s\n", definition, parser.Error().c_str());
		return 1;
	}
	if (!WriteText(output, SourceFor(definition, blob.Flatten()))) {
		fprintf(stderr, "rsrc: %s: %s\n", output, strerror(errno));
		return 1;
	}
	return 0;
}


static int
List(const char* path)
{
	BFile file(path, B_READ_ONLY);
	status_t status = file.InitCheck();
	if (status == B_OK && file.IsDirectory())
		status = B_IS_A_DIRECTORY;
	if (status != B_OK) {
		fprintf(stderr, "rsrc: %s: %s\n", path, strerror(-status));
		return 1;
	}
	BResources resources(&file);
	status = resources.InitCheck();
	if (status == B_NOT_AN_EXECUTABLE) {
		fprintf(stderr, "rsrc: %s: not an ELF executable\n", path);
		return 1;
	}
	if (status == B_BAD_DATA) {
		fprintf(stderr, "rsrc: %s: damaged ELF headers or resources\n", path);
		return 1;
	}
	if (status != B_OK) {
		fprintf(stderr, "rsrc: %s: %s\n", path, strerror(-status));
		return 1;
	}
	ResourceLister(stdout).List(resources);
	return fflush(stdout) == 0 ? 0 : 1;
}


int
main(int argc, char** argv)
{
	if (argc == 4 && strcmp(argv[1], "build") == 0)
		return Build(argv[2], argv[3]);
	if (argc == 3 && strcmp(argv[1], "list") == 0)
		return List(argv[2]);
	fprintf(stderr, "usage: rsrc build DEFINITION OUTPUT.cpp\n"
		"       rsrc list FILE\n");
	return kUsageError;
}
