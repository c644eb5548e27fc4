#include "LaunchScript.h"

#include <stdio.h>
#include <string.h>

static const char* const kEnterPrompt = "read -p \"\n(Press Enter to close)\"\n";


LaunchScript::LaunchScript(const HandlerProfile& profile)
	:
	fProfile(profile)
{
}


void
LaunchScript::BuildText(const CommandLine& command, const BString& localDir,
	bool waitForEnter, BString& text) const
{
	text = "#!/bin/sh\n";
	text << "cd ";
	_AppendFolder(text, localDir.String());
	text << "\n";
	_AppendFolderCheck(text, localDir.String());
	_AppendHostKeyNotice(text, command);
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


// The local directory as one shell word that names that folder, whatever
// its bytes: a leading "~" or "~/" still means the home folder, and one
// that starts with "-" is not taken for an option. Plain names, those
// the shell gives no meaning to, stay as they are.
void
LaunchScript::_AppendFolder(BString& text, const char* folder)
{
	if (folder[0] == '~' && (folder[1] == '\0' || folder[1] == '/')) {
		int32 tilde = folder[1] == '/' ? 2 : 1;
		text.Append(folder, tilde);
		folder += tilde;
	} else if (folder[0] == '-')
		text << "./";

	int32 length = strlen(folder);
	if (length == 0 || _IsPlainWord(folder))
		text.Append(folder, length);
	else
		AppendQuoted(text, folder, length);
}


// Letters, digits and the punctuation that the shell leaves alone; bytes
// from 0x80 up belong to names in any character set.
bool
LaunchScript::_IsPlainWord(const char* word)
{
	for (const unsigned char* byte = (const unsigned char*)word;
			*byte != '\0'; byte++) {
		bool plain = *byte >= 0x80 || (*byte >= 'a' && *byte <= 'z')
			|| (*byte >= 'A' && *byte <= 'Z') || (*byte >= '0' && *byte <= '9')
			|| strchr("/._-+,:@%=", *byte) != NULL;
		if (!plain)
			return false;
	}
	return true;
}


// A folder that cannot be entered stops the script before the client,
// which would otherwise run in whatever folder the terminal started in:
// the line says which folder, and waits so that it can be read.
void
LaunchScript::_AppendFolderCheck(BString& text, const char* folder) const
{
	text << "[ $? -eq 0 ] || { printf '";
	if (folder[0] == '\0') {
		text << "%s: cannot go to your home folder %s: it does not exist "
			"or cannot be entered.\\n' ";
		AppendQuoted(text, fProfile.displayName,
			strlen(fProfile.displayName));
		text << " \"$HOME\"";
	} else {
		text << "%s: cannot go to the Local dir %s: it does not exist or "
			"cannot be entered. Make the folder, or choose another Local dir "
			"in the settings window (start %s without an URL).\\n' ";
		AppendQuoted(text, fProfile.displayName,
			strlen(fProfile.displayName));
		text << " ";
		_AppendFolder(text, folder);
		text << " ";
		AppendQuoted(text, fProfile.displayName,
			strlen(fProfile.displayName));
	}
	text << "; read -p '(Press Enter to close) ' answer; exit 1; }\n";
}


// The command word, then "--" so that no word of the URL can pass for an
// option, then each word quoted.
void
LaunchScript::_AppendCommandLine(BString& text,
	const CommandLine& command) const
{
	text << command.Command();
	_AppendLoginOption(text, command);
	int32 nextWord = _AppendPortOption(text, command);

	BString firstWord;
	_GetFirstWord(command, firstWord);
	if (firstWord.Length() == 0)
		return;
	text << " -- ";
	AppendQuoted(text, firstWord.String(), firstWord.Length());
	for (int32 i = nextWord; i < command.CountWords(); i++) {
		text << " ";
		AppendQuoted(text, command.WordAt(i), strlen(command.WordAt(i)));
	}
}


// A client that takes no user@host gets the user through its login
// option.
void
LaunchScript::_AppendLoginOption(BString& text,
	const CommandLine& command) const
{
	if (fProfile.loginOption == NULL || command.Login()[0] == '\0')
		return;
	text << " " << fProfile.loginOption << " ";
	AppendQuoted(text, command.Login(), strlen(command.Login()));
}


// A client that takes the port through an option gets it there; the
// index of the first word after the host that is still to be written.
int32
LaunchScript::_AppendPortOption(BString& text,
	const CommandLine& command) const
{
	if (fProfile.portOption == NULL || command.CountWords() < 2)
		return 1;
	text << " " << fProfile.portOption << " ";
	AppendQuoted(text, command.WordAt(1), strlen(command.WordAt(1)));
	return 2;
}


// The host key the URL names, as one line of plain text before the
// client starts: quoted for the shell, and every byte that is not
// printable ASCII written as \xNN so that the terminal obeys none.
void
LaunchScript::_AppendHostKeyNotice(BString& text,
	const CommandLine& command) const
{
	const char* key = command.HostKey();
	if (key[0] == '\0')
		return;
	BString notice("The link names the host key ");
	for (const unsigned char* byte = (const unsigned char*)key; *byte != '\0';
			byte++) {
		if (*byte < 0x20 || *byte >= 0x7f) {
			char escape[8];
			snprintf(escape, sizeof(escape), "\\x%02x", *byte);
			notice << escape;
		} else
			notice << (char)*byte;
	}
	notice << "; compare it with the one " << command.Command() << " shows";
	text << "printf '%s\\n' ";
	AppendQuoted(text, notice.String(), notice.Length());
	text << "\n";
}


// The host, or user@host for a client that takes the user that way.
void
LaunchScript::_GetFirstWord(const CommandLine& command, BString& word) const
{
	if (fProfile.loginOption == NULL && command.HasLogin())
		word << command.Login() << "@";
	if (command.CountWords() > 0)
		word << command.WordAt(0);
}
