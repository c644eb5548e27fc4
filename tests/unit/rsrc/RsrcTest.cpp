#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include <Message.h>

#include "SampleExecutable.h"
#include "TestShell.h"

namespace {

std::string
FlattenedTypesSize(const char* type)
{
	BMessage message(0);
	message.AddString("types", type);
	return std::to_string(message.FlattenedSize());
}


std::string
SampleListing()
{
	std::string size = FlattenedTypesSize("application/x-vnd.Be.URL.sample");
	size.resize(5, ' ');
	return
		"\"BEOS:TYPE\"          'MIMS'  id 2   size 35    "
			"\"application/x-vnd.Be-elfexecutable\"\n"
		"\"BEOS:APP_SIG\"       'MIMS'  id 1   size 34    "
			"\"application/x-vnd.mossgate-sample\"\n"
		"\"BEOS:FILE_TYPES\"    'MSGG'  id 1   size " + size + " message what 0 "
			"{ \"types\" 'CSTR' = \"application/x-vnd.Be.URL.sample\" }\n"
		"\"BEOS:APP_VERSION\"   'APPV'  id 1   size 680   app 1.2.3 final "
			"internal 4 \"Sample\" \"Sample, a test program\"; system 0.0.0 "
			"development internal 0 \"\" \"\"\n"
		"\"BEOS:APP_FLAGS\"     'APPF'  id 1   size 4     1 (0x00000001)\n";
}


// The same listing from the program as built, its stripped copy, and a
// build whose linker drops every section nothing refers to.
TEST(RsrcTest, ListsBuiltStrippedAndCollectedExecutables)
{
	const std::string& executable = sample::Executable();
	ASSERT_FALSE(executable.empty());
	std::string folder = sample::ScratchFolder();
	std::string stripped = folder + "/stripped";
	ASSERT_EQ(sample::Run({ "cp", executable, stripped }).status, 0);
	ASSERT_EQ(sample::Run({ "strip", stripped }).status, 0);
	std::string error;
	std::string collected = sample::BuildExecutable(sample::kDefinition,
		folder + "/collected", &error, { "-O2", "-ffunction-sections",
			"-fdata-sections", "-Wl,--gc-sections", "-s" });
	ASSERT_FALSE(collected.empty()) << error;

	for (const std::string& path : { executable, stripped, collected }) {
		SCOPED_TRACE(path);
		sample::Result listed = sample::Run({ sample::ToolPath(), "list",
			path });
		EXPECT_EQ(listed.status, 0) << listed.errors;
		EXPECT_EQ(listed.output, SampleListing());
		EXPECT_EQ(listed.errors, "");
	}
}


TEST(RsrcTest, DecodesEveryKind)
{
	std::string error;
	std::string path = sample::BuildExecutable(
		"int32   \"negative\" 'LONG' -7 -2\n"
		"uint32  \"big\"      'ULNG' 0x10 0xffffffff   # a comment\n"
		"raw     \"bytes\"    'RAWT' 3 00ff 7a\n"
		"string  \"escaped\"  'CSTR' 4 \"a\\\"b\\\\c\\n\\x01#\"\n"
		"string  \"not text\" 'MIMS' 5 \"\"\n"
		"message \"message\"  'MSGG' 6 'abcd' {\n"
		"  string \"word\" \"one\"\n"
		"  string \"word\" \"two\"\n"
		"  int32  \"count\" 12\n"
		"}\n"
		"version \"version\"  'APPV' 7 {\n"
		"  app 2.0.1 golden_master 9 \"short\" \"\"\n"
		"}\n",
		sample::ScratchFolder() + "/kinds", &error);
	ASSERT_FALSE(path.empty()) << error;
	sample::Result listed = sample::Run({ sample::ToolPath(), "list", path });
	ASSERT_EQ(listed.status, 0) << listed.errors;

	// Columns are padded with spaces: compare with single spaces.
	const char* const expected[] = {
		"\"negative\" 'LONG' id -7 size 4 -2 (0xfffffffe)\n",
		"\"big\" 'ULNG' id 16 size 4 4294967295 (0xffffffff)\n",
		"\"bytes\" 'RAWT' id 3 size 3 hex 00 ff 7a\n",
		"\"escaped\" 'CSTR' id 4 size 9 \"a\\\"b\\\\c\\x0a\\x01#\"\n",
		"\"not text\" 'MIMS' id 5 size 1 \"\"\n",
		"\"message\" 'MSGG' id 6 size ",
		" message what 'abcd' (1633837924) { \"word\" 'CSTR' = \"one\", "
			"\"two\"; \"count\" 'LONG' = 12 (0x0000000c) }\n",
		"\"version\" 'APPV' id 7 size 680 app 2.0.1 golden_master "
			"internal 9 \"short\" \"\"; system 0.0.0 development internal 0 "
			"\"\" \"\"\n",
	};
	std::string squeezed;
	for (char c : listed.output) {
		if (c != ' ' || squeezed.empty() || squeezed.back() != ' ')
			squeezed += c;
	}
	for (const char* line : expected) {
		EXPECT_NE(squeezed.find(line), std::string::npos) << line << "\n"
			<< listed.output;
	}
}


struct ListFailure {
	const char* name;
	const char* content;
	const char* message;
};

const ListFailure kListFailures[] = {
	{ "Missing", NULL, "No such file or directory" },
	{ "Text", "just text\n", "not an ELF executable" },
	{ "DamagedElf", "\x7f" "ELF\x02\x09", "damaged ELF" },
	{ "Folder", "", "Is a directory" },
};


TEST(RsrcTest, ListFailsWithAMessage)
{
	std::string folder = sample::ScratchFolder();
	for (const ListFailure& failure : kListFailures) {
		SCOPED_TRACE(failure.name);
		std::string path = folder + "/" + failure.name;
		if (std::string(failure.name) == "Folder") {
			mkdir(path.c_str(), 0755);
		} else if (failure.content != NULL) {
			ASSERT_TRUE(WriteFile(path, std::string(failure.content)
				+ std::string(32, '\0')));
		}
		sample::Result listed = sample::Run({ sample::ToolPath(), "list",
			path });
		EXPECT_EQ(listed.status, 1);
		EXPECT_EQ(listed.output, "");
		EXPECT_NE(listed.errors.find(failure.message), std::string::npos)
			<< listed.errors;
	}
	EXPECT_EQ(sample::Run({ sample::ToolPath(), "list" }).status, 64);
	EXPECT_EQ(sample::Run({ sample::ToolPath(), "frob", "x" }).status, 64);
}


struct BuildFailure {
	const char* definition;
	const char* message;
};

const BuildFailure kBuildFailures[] = {
	{ "string \"a\" 'MIMS' 1\n", "line 1:" },
	{ "\n# note\nstring \"a\" 'MIM' 1 \"x\"\n", "line 3: bad type code" },
	{ "string \"a\" 'MIMS' one \"x\"\n", "line 1: bad id" },
	{ "int32 \"a\" 'LONG' 1 2147483648\n", "line 1:" },
	{ "uint32 \"a\" 'ULNG' 1 -1\n", "line 1:" },
	{ "string \"a\" 'MIMS' 1 \"x\"\nstring \"b\" 'MIMS' 1 \"y\"\n",
		"line 2: a resource of this type has this id" },
	{ "widget \"a\" 'MIMS' 1 \"x\"\n", "line 1: unknown kind" },
	{ "string \"a\" 'MIMS' 1 \"unclosed\n", "line 1: bad quoted text" },
	{ "string \"a\" 'MIMS' 1 \"a\\x00b\"\n", "line 1:" },
	{ "message \"m\" 'MSGG' 1 0 {\n string \"f\" \"v\"\n", "not closed" },
	{ "message \"m\" 'MSGG' 1 0 {\n float \"f\" 1\n}\n", "line 2:" },
	{ "version \"v\" 'APPV' 1 {\n system 1.0.0 final 0 \"\" \"\"\n}\n",
		"line 2: expected the app version" },
	{ "version \"v\" 'APPV' 1 {\n app 1.0 final 0 \"\" \"\"\n}\n", "line 2:" },
	{ "version \"v\" 'APPV' 1 {\n app 1.0.0 shiny 0 \"\" \"\"\n}\n",
		"line 2:" },
	{ "raw \"r\" 'RAWT' 1 abc\n", "line 1: odd number" },
};


TEST(RsrcTest, BuildNamesTheBadLine)
{
	std::string folder = sample::ScratchFolder();
	std::string definition = folder + "/bad.rsrc";
	std::string output = folder + "/bad.cpp";
	for (const BuildFailure& failure : kBuildFailures) {
		SCOPED_TRACE(failure.definition);
		ASSERT_TRUE(WriteFile(definition,
			std::string(failure.definition)));
		sample::Result built = sample::Run({ sample::ToolPath(), "build",
			definition, output });
		EXPECT_EQ(built.status, 1);
		EXPECT_NE(built.errors.find(failure.message), std::string::npos)
			<< built.errors;
		struct stat info;
		EXPECT_NE(stat(output.c_str(), &info), 0);
	}
	sample::Result missing = sample::Run({ sample::ToolPath(), "build",
		folder + "/none.rsrc", output });
	EXPECT_EQ(missing.status, 1);
	EXPECT_NE(missing.errors.find("No such file"), std::string::npos);
}

}
