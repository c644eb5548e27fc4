#include "CommandLine.h"


CommandLine::CommandLine()
	:
	fHasLogin(false)
{
}


void
CommandLine::SetTo(const char* command, int32 length)
{
	fCommand.SetTo(command, length);
	fHasLogin = false;
	fLogin.Truncate(0);
	fWords.clear();
	fHostKey.Truncate(0);
}


void
CommandLine::SetLogin(const char* login, int32 length)
{
	fLogin.SetTo(login, length);
	// Set for an empty name too, as Login() alone cannot tell "@host" from "host".
	fHasLogin = true;
}


void
CommandLine::AddWord(const char* word, int32 length)
{
	// A dropped word leaves no gap: the next one added takes its index.
	if (length > 0)
		fWords.emplace_back(word, length);
}


void
CommandLine::SetHostKey(const char* key, int32 length)
{
	fHostKey.SetTo(key, length);
}


const char*
CommandLine::Command() const
{
	return fCommand.String();
}


bool
CommandLine::HasLogin() const
{
	return fHasLogin;
}


const char*
CommandLine::Login() const
{
	return fLogin.String();
}


int32
CommandLine::CountWords() const
{
	return (int32)fWords.size();
}


const char*
CommandLine::WordAt(int32 index) const
{
	if (index < 0 || index >= CountWords())
		return NULL;
	return fWords[index].String();
}


const char*
CommandLine::HostKey() const
{
	return fHostKey.String();
}
