#ifndef SAMPLE_EXECUTABLE_H
#define SAMPLE_EXECUTABLE_H

#include <string>
#include <vector>

// Small programs with resources, made through the real tool and the
// compiler, as the build makes the real ones.
namespace sample {

struct Result {
	int status;
	std::string output;
	std::string errors;
};

// Runs a program with no input; status is the exit code, or -1 when it
// could not be started or did not exit normally.
Result Run(const std::vector<std::string>& arguments);

// The resource tool beside this test binary in the build folder.
std::string ToolPath();

// A folder for this test run, removed when the run ends.
std::string ScratchFolder();

// Builds an executable from a resource definition at path; empty on a
// failure, with the reason in *error.
std::string BuildExecutable(const std::string& definition,
	const std::string& path, std::string* error,
	const std::vector<std::string>& compilerFlags = {});

// The definition of a program much like one of ours.
extern const char* const kDefinition;

// Built once for the run, from kDefinition.
const std::string& Executable();

std::vector<char> ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::vector<char>& bytes);

}

#endif
