#ifndef URL_REWRITER_H
#define URL_REWRITER_H

#include <String.h>

#include "CommandLine.h"
#include "HandlerProfile.h"

// Turns one command-line argument into the client's command line: the
// command word, the login name, then the host and the port as words of
// their own. An URL of another scheme, and one that the client would read
// as more than a place to connect to, is refused.
class UrlRewriter {
public:
	UrlRewriter(const HandlerProfile& profile);

	// NULL when command holds the command line; otherwise why the URL
	// cannot be handed to the client, and command is to be dropped. The
	// reason lives as long as the rewriter.
	const char* Rewrite(const char* argument, CommandLine& command) const;

private:
	bool _HasOtherScheme(const char* argument) const;
	static void _RemovePassword(BString& text);
	static void _CutAtPath(BString& text);
	static void _SeparateLogin(BString& text, CommandLine& command);
	static void _SeparateParameters(CommandLine& command);
	static void _SeparateWords(const BString& text, CommandLine& command);
	static int32 _AddressLiteralLength(const char* word);

	static const char* _RefuseOptionLikeWords(const CommandLine& command);
	const char* _RefuseClientCommands(const CommandLine& command) const;
	const char* _RefuseFetchLikeAddresses(const CommandLine& command) const;
	const char* _RefuseJoinedLoginsWithAt(const CommandLine& command) const;
	const char* _RefuseOperandsAfterHost(const CommandLine& command) const;
	const char* _RefuseExpandableNames(const CommandLine& command) const;

	const HandlerProfile& fProfile;
	BString fOtherScheme;
};

#endif
