/*
 * Builds small executables for tests by running the resource tool and then the C++ compiler as
 * child processes. BuildExecutable writes a definition and a trivial main to disk, has the tool
 * turn the definition into C++ source, and compiles the two together; Run starts each child and
 * collects its exit code and outputs. Executable does this once per process and hands the same
 * path to later callers, so a test should work on a copy.
 */
#include "SampleExecutable.h"

#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestFolder.h"
#include "TestShell.h"

extern char** environ;

namespace sample {

// BAppFileInfoTest expects these very values, such as version 1.2.3 final 4, so a change here
// needs the same change there.
const char* const kDefinition =
	"# A program much like ours\n"
	"string  \"BEOS:TYPE\"        'MIMS' 2 \"application/x-vnd.Be-elfexecutable\"\n"
	"string  \"BEOS:APP_SIG\"     'MIMS' 1 \"application/x-vnd.mossgate-sample\"\n"
	"message \"BEOS:FILE_TYPES\"  'MSGG' 1 0 {\n"
	"\tstring \"types\" \"application/x-vnd.Be.URL.sample\"\n"
	"}\n"
	"version \"BEOS:APP_VERSION\" 'APPV' 1 {\n"
	"\tapp    1.2.3 final 4 \"Sample\" \"Sample, a test program\"\n"
	"\tsystem 0.0.0 development 0 \"\" \"\"\n"
	"}\n"
	"uint32  \"BEOS:APP_FLAGS\"   'APPF' 1 1\n";

static const char kMainSource[] = "int main() { return 0; }\n";


namespace {

std::string
ReadAll(int fd)
{
	std::string text;
	// The child wrote through a duplicate of this descriptor, and duplicates share one offset;
	// without the seek, reading would start at the end and give nothing.
	lseek(fd, 0, SEEK_SET);
	char buffer[4096];
	ssize_t count;
	while ((count = read(fd, buffer, sizeof(buffer))) > 0)
		text.append(buffer, count);
	return text;
}


int
TemporaryFile()
{
	char pattern[] = "/tmp/mossgate-output-XXXXXX";
	int fd = mkstemp(pattern);
	if (fd >= 0)
		unlink(pattern);
	return fd;
}

}


Result
Run(const std::vector<std::string>& arguments)
{
	Result result = { -1, "", "" };
	// Files rather than pipes: a pipe that fills up would block the child while the parent only
	// waits for it.
	int output = TemporaryFile();
	int errors = TemporaryFile();
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, output, 1);
	posix_spawn_file_actions_adddup2(&actions, errors, 2);

	std::vector<char*> argv;
	// The pointers borrow from arguments, which must hold at least the program's name.
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);
	pid_t child;
	if (output >= 0 && errors >= 0 && posix_spawnp(&child, argv[0], &actions,
			NULL, argv.data(), environ) == 0) {
		int status;
		// A child killed by a signal leaves the status at -1, but its output is still collected
		// below.
		if (waitpid(child, &status, 0) == child && WIFEXITED(status))
			result.status = WEXITSTATUS(status);
		result.output = ReadAll(output);
		result.errors = ReadAll(errors);
	}
	posix_spawn_file_actions_destroy(&actions);
	if (output >= 0)
		close(output);
	if (errors >= 0)
		close(errors);
	return result;
}


std::string
ToolPath()
{
	const char* given = getenv("MOSSGATE_RSRC");
	if (given != NULL)
		return given;
	return Folder(Folder(::Executable())) + "/tools/rsrc";
}


std::string
ScratchFolder()
{
	static TestFolder scratch;
	return scratch.Path();
}


std::string
BuildExecutable(const std::string& definition, const std::string& path,
	std::string* error, const std::vector<std::string>& compilerFlags)
{
	std::string base = path + ".build";
	if (!::WriteFile(base + ".rsrc", definition)
		|| !::WriteFile(base + "-main.cpp", kMainSource)) {
		*error = "cannot write the sources";
		return "";
	}
	Result built = Run({ ToolPath(), "build", base + ".rsrc",
		base + "-resources.cpp" });
	if (built.status != 0) {
		*error = "rsrc build: " + built.errors;
		return "";
	}
	const char* compiler = getenv("CXX");
	std::vector<std::string> command = { compiler != NULL ? compiler : "c++",
		"-o", path, base + "-main.cpp", base + "-resources.cpp" };
	// The caller's flags come after the sources, so that libraries named in them can resolve what
	// the sources use.
	command.insert(command.end(), compilerFlags.begin(), compilerFlags.end());
	Result compiled = Run(command);
	if (compiled.status != 0) {
		*error = "compiler: " + compiled.errors;
		return "";
	}
	return path;
}


const std::string&
Executable()
{
	// Declared before path, whose initializer stores the reason of a failure in it.
	static std::string error;
	static const std::string path = BuildExecutable(kDefinition,
		ScratchFolder() + "/sample", &error);
	if (path.empty())
		fprintf(stderr, "The sample executable was not built: %s\n",
			error.c_str());
	return path;
}


std::vector<char>
ReadFile(const std::string& path)
{
	// Without the leading colons the name would find this namespace's own ReadFile.
	std::string bytes = ::ReadFile(path);
	return std::vector<char>(bytes.begin(), bytes.end());
}


bool
WriteFile(const std::string& path, const std::vector<char>& bytes)
{
	return ::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

}
