#ifndef LAUNCH_SCRIPT_H
#define LAUNCH_SCRIPT_H

#include <String.h>

#include "CommandLine.h"
#include "HandlerProfile.h"

// The text of one launch script and the command that opens a Terminal
// window on it.
class LaunchScript {
public:
	LaunchScript(const HandlerProfile& profile);

	void BuildText(const CommandLine& command, const BString& localDir,
		bool waitForEnter, BString& text) const;
	static void BuildTerminalCommand(const char* terminal, const char* title,
		const char* scriptPath, BString& shellCommand);

	// One shell word that stands for exactly the given bytes.
	static void AppendQuoted(BString& text, const char* word, int32 length);

private:
	static void _AppendFolder(BString& text, const char* folder);
	static bool _IsPlainWord(const char* word);
	void _AppendFolderCheck(BString& text, const char* folder) const;
	void _AppendCommandLine(BString& text, const CommandLine& command) const;
	void _AppendLoginOption(BString& text, const CommandLine& command) const;
	int32 _AppendPortOption(BString& text, const CommandLine& command) const;
	void _AppendHostKeyNotice(BString& text,
		const CommandLine& command) const;
	void _GetFirstWord(const CommandLine& command, BString& word) const;

	const HandlerProfile& fProfile;
};

#endif
