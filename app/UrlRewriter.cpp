#include "UrlRewriter.h"

#include <string.h>

// What ends the authority part of an URL: the path, a query, a fragment.
static const char* const kAuthorityEnd = "/?#";


static int32
AuthorityLength(const BString& text)
{
	return (int32)strcspn(text.String(), kAuthorityEnd);
}


UrlRewriter::UrlRewriter(const HandlerProfile& profile)
	:
	fProfile(profile)
{
}


void
UrlRewriter::Rewrite(const char* argument, BString& command) const
{
	command = argument;
	command.IReplaceAll(fProfile.urlScheme, "");
	_RemovePassword(command);
	_CutAtPath(command);
	_SeparateWords(command);
	command.Prepend(fProfile.commandWord);
}


// user:password@host keeps user@host; the password never goes further.
void
UrlRewriter::_RemovePassword(BString& text)
{
	BString authority(text.String(), AuthorityLength(text));
	int32 at = authority.FindLast('@');
	if (at < 0)
		return;

	BString userInfo(authority.String(), at);
	int32 colon = userInfo.FindFirst(':');
	if (colon >= 0)
		text.Remove(colon, at - colon);
}


void
UrlRewriter::_CutAtPath(BString& text)
{
	text.Truncate(AuthorityLength(text));
}


// Every colon becomes a blank, so that host and port are two words; a
// bracketed IPv6 literal stays one word, without its brackets.
void
UrlRewriter::_SeparateWords(BString& text)
{
	BString result;
	const char* bytes = text.String();
	for (int32 i = 0; i < text.Length(); i++) {
		if (bytes[i] == '[') {
			const char* close = strchr(bytes + i + 1, ']');
			if (close != NULL) {
				int32 literalLength = close - (bytes + i + 1);
				result.Append(bytes + i + 1, literalLength);
				i += literalLength + 1;
				continue;
			}
		}
		result += bytes[i] == ':' ? ' ' : bytes[i];
	}
	text.Adopt(result);
}
