#include "LaunchScript.h"

#include <string.h>

static const char* const kEnterPrompt = "read -p \"\n(Press Enter to close)\"\n";


LaunchScript::LaunchScript(const HandlerProfile& profile)
	:
	fProfile(profile)
{
}


void
LaunchScript::BuildText(const BString& command, const BString& localDir,
	bool waitForEnter, BString& text) const
{
	text = "#!/bin/sh\n";
	text << "cd " << localDir << "\n";
	_AppendCommandLine(text, command);
	text << "\n";
	if (waitForEnter)
		text << kEnterPrompt;
}


void
LaunchScript::BuildTerminalCommand(const char* terminal, const char* title,
	const char* scriptPath, BString& shellCommand)
{
	shellCommand.Truncate(0);
	AppendQuoted(shellCommand, terminal, strlen(terminal));
	shellCommand << " -t ";
	AppendQuoted(shellCommand, title, strlen(title));
	shellCommand << " ";
	AppendQuoted(shellCommand, scriptPath, strlen(scriptPath));
	shellCommand << " &";
}


void
LaunchScript::AppendQuoted(BString& text, const char* word, int32 length)
{
	text << "'";
	for (int32 i = 0; i < length; i++) {
		if (word[i] == '\'')
			text << "'\\''";
		else
			text << word[i];
	}
	text << "'";
}


// The command word, then "--" so that no word of the URL can pass for an
// option, then each word quoted. Words are split at blanks only.
void
LaunchScript::_AppendCommandLine(BString& text, const BString& command) const
{
	const char* bytes = command.String();
	int32 wordLength = strcspn(bytes, " ");
	text.Append(bytes, wordLength);

	bool first = true;
	for (const char* word = bytes + wordLength; *word != '\0';
			word += wordLength) {
		word += strspn(word, " ");
		wordLength = strcspn(word, " ");
		if (wordLength == 0)
			break;
		BString current(word, wordLength);
		if (first) {
			_AppendLogin(text, current);
			text << " --";
			first = false;
		}
		text << " ";
		AppendQuoted(text, current.String(), current.Length());
	}
}


// A client that takes no user@host gets the user through its login
// option, and the host as a word of its own.
void
LaunchScript::_AppendLogin(BString& text, BString& firstWord) const
{
	if (fProfile.loginOption == NULL)
		return;
	int32 at = firstWord.FindLast('@');
	if (at < 0)
		return;

	if (at > 0) {
		text << " " << fProfile.loginOption << " ";
		AppendQuoted(text, firstWord.String(), at);
	}
	firstWord.Remove(0, at + 1);
}
