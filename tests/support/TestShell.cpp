/*
 * Helpers for tests that start commands or read and write whole files. HaveTool is built on Shell
 * and judges by the exit status alone; text that is to be one argument of a command goes through
 * Quoted first.
 */
#include "TestShell.h"

#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <ExecutablePath.h>


std::string
Shell(const std::string& command, int* exitStatus)
{
	std::string output;
	FILE* pipe = popen(command.c_str(), "r");
	if (pipe == NULL) {
		if (exitStatus != NULL)
			*exitStatus = -1;
		return output;
	}
	char buffer[4096];
	size_t count;
	// Read to the end before pclose, since closing early could kill a command that is still
	// writing.
	while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
		output.append(buffer, count);
	int status = pclose(pipe);
	if (exitStatus != NULL)
		*exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return output;
}


std::string
Quoted(const std::string& text)
{
	std::string quoted = "'";
	for (char character : text) {
		// A single quote cannot stand inside single quotes, so it closes them, adds an escaped
		// quote and opens them again: it's becomes 'it'\''s'.
		if (character == '\'')
			quoted += "'\\''";
		else
			quoted += character;
	}
	return quoted + "'";
}


std::string
Executable()
{
	std::string path;
	return executable_path(&path) == B_OK ? path : std::string();
}


bool
HaveTool(const char* name)
{
	int status = -1;
	Shell(std::string("command -v ") + name + " >/dev/null 2>&1", &status);
	return status == 0;
}


std::string
Folder(const std::string& path)
{
	// Without a slash rfind gives npos, and the whole path comes back.
	return path.substr(0, path.rfind('/'));
}


std::string
ReadFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	std::stringstream content;
	content << file.rdbuf();
	return content.str();
}


bool
WriteFile(const std::string& path, const std::string& content)
{
	std::ofstream file(path, std::ios::binary | std::ios::trunc);
	file << content;
	return file.good();
}


std::string
Printable(const std::string& text)
{
	std::string printable;
	// Unsigned, so that UTF-8 bytes from 0x80 up do not count as below 0x20.
	for (unsigned char c : text) {
		char escape[8];
		if (c < 0x20 || c == 0x7f) {
			snprintf(escape, sizeof(escape), "\\x%02x", c);
			printable += escape;
		} else
			printable += (char)c;
	}
	return printable;
}
