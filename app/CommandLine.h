#ifndef COMMAND_LINE_H
#define COMMAND_LINE_H

#include <String.h>

#include <vector>

// What one URL becomes: the client's command word, the login name when
// the URL names a user, and the words the client is handed: the host
// first, then the port and whatever else the URL held; and the host key
// the URL names, for the user to compare. Words are never empty; they
// hold any byte but NUL.
class CommandLine {
public:
	CommandLine();

	// Starts over with the given command word, no login, no words and
	// no host key.
	void SetTo(const char* command, int32 length);
	void SetLogin(const char* login, int32 length);
	void AddWord(const char* word, int32 length);
	void SetHostKey(const char* key, int32 length);

	const char* Command() const;
	// A login may be empty: the URL had an at sign and no name before it.
	bool HasLogin() const;
	const char* Login() const;
	int32 CountWords() const;
	const char* WordAt(int32 index) const;
	// Empty when the URL names none.
	const char* HostKey() const;

private:
	BString fCommand;
	bool fHasLogin;
	BString fLogin;
	std::vector<BString> fWords;
	BString fHostKey;
};

#endif
