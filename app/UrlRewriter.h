#ifndef URL_REWRITER_H
#define URL_REWRITER_H

#include <String.h>

#include "HandlerProfile.h"

// Turns one command-line argument into the client's command line: the
// command word, then the host and the port as words of their own.
class UrlRewriter {
public:
	UrlRewriter(const HandlerProfile& profile);

	void Rewrite(const char* argument, BString& command) const;

private:
	static void _RemovePassword(BString& text);
	static void _CutAtPath(BString& text);
	static void _SeparateWords(BString& text);

	const HandlerProfile& fProfile;
};

#endif
