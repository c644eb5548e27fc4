#ifndef TEST_SHELL_H
#define TEST_SHELL_H

#include <string>

// What tests that run commands, or this test binary again, have in
// common.

// Runs command with /bin/sh and gives what it printed on its standard
// output; *exitStatus gets its exit code, or -1 when it did not exit.
std::string Shell(const std::string& command, int* exitStatus = NULL);

// text as one word for the shell.
std::string Quoted(const std::string& text);

// The running test binary's path; empty when it cannot be read.
std::string Executable();

// Whether a command of this name is on PATH.
bool HaveTool(const char* name);

// Everything before the last '/' of path.
std::string Folder(const std::string& path);

// A file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Replaces a file's bytes; false when that failed.
bool WriteFile(const std::string& path, const std::string& content);

// text with its control bytes written as \xNN, so that a case's name
// stays one line.
std::string Printable(const std::string& text);

#endif
