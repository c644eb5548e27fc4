#include "UrlRewriter.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

// What ends the authority part of an URL: the path, a query, a fragment.
static const char* const kAuthorityEnd = "/?#";
// What separates the words of the host part.
static const char* const kWordEnd = ": ";

static const char* const kOptionLike
	= "a host or port that begins with \"-\" would be read as an option";
static const char* const kClientCommand
	= "the client would read the host or port as a command of its own";
static const char* const kZoneFetched
	= "the client would take an address with a zone for a file to download";
static const char* const kLoginAddressFetched
	= "the client would take a user name before an IPv6 address for a file "
		"to download";
static const char* const kLoginWithAt
	= "the client splits user@host at the first \"@\", so a user name "
		"that holds one cannot be passed to it";
static const char* const kMoreThanHostAndPort
	= "the URL holds more than a host and a port, and the client would run "
		"the rest as a command on the host";
static const char* const kLoginOptionLike
	= "a user name that begins with \"-\" would be read as an option";
static const char* const kLoginNotPlain
	= "the client may hand the user name to commands of its config, so it "
		"may hold only letters, digits, \".\", \"_\", \"+\" and \"-\"";
static const char* const kHostNotPlain
	= "the client may hand the host to commands of its config, so it must be "
		"a host name (letters, digits, \"-\", \".\", \"_\") or an IP address";
static const char* const kPortNotNumber
	= "the port must be a number from 1 to 65535";
// The URL parameter that names the host's key, and what separates
// parameters.
static const char* const kHostKeyParameter = "fingerprint=";
static const char* const kParameterEnd = ",;";
// What may stand before "://" in the scheme of an URL.
static const char* const kSchemeCharacters = "abcdefghijklmnopqrstuvwxyz"
	"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.";


static int32
AuthorityLength(const BString& text)
{
	return (int32)strcspn(text.String(), kAuthorityEnd);
}


static bool
IsIPv4Address(const char* text, int32 length)
{
	int32 octets = 0;
	int32 i = 0;
	while (octets < 4) {
		int32 start = i;
		int32 value = 0;
		while (i < length && i - start < 3 && isdigit((unsigned char)text[i]))
			value = value * 10 + (text[i++] - '0');
		int32 digits = i - start;
		if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0'))
			return false;
		octets++;
		if (octets < 4) {
			if (i >= length || text[i] != '.')
				return false;
			i++;
		}
	}
	return i == length;
}


// The text form of an IPv6 address: eight groups of up to four hex
// digits, one run of zero groups written as "::", the last two groups
// maybe as a dotted IPv4 address.
static bool
IsIPv6Address(const char* text, int32 length)
{
	int32 groups = 0;
	bool compressed = false;
	int32 i = 0;
	if (length >= 2 && text[0] == ':' && text[1] == ':') {
		compressed = true;
		i = 2;
	} else if (length == 0 || text[0] == ':')
		return false;

	while (i < length) {
		int32 start = i;
		while (i < length && i - start < 5 && isxdigit((unsigned char)text[i]))
			i++;
		if (i < length && text[i] == '.') {
			if (!IsIPv4Address(text + start, length - start))
				return false;
			groups += 2;
			break;
		}
		if (i == start || i - start > 4)
			return false;
		groups++;
		if (i == length)
			break;
		if (text[i] != ':' || ++i == length)
			return false;
		if (text[i] == ':') {
			if (compressed)
				return false;
			compressed = true;
			i++;
		}
	}
	return compressed ? groups <= 7 : groups == 8;
}


// ASCII letters and digits and the given signs, whatever the locale.
static bool
ConsistsOf(const char* text, const char* signs)
{
	for (; *text != '\0'; text++) {
		bool letterOrDigit = (*text >= 'a' && *text <= 'z')
			|| (*text >= 'A' && *text <= 'Z') || (*text >= '0' && *text <= '9');
		if (!letterOrDigit && strchr(signs, *text) == NULL)
			return false;
	}
	return true;
}


static bool
IsPortNumber(const char* text)
{
	int32 length = strlen(text);
	if (length == 0 || length > 5 || (int32)strspn(text, "0123456789") != length)
		return false;
	int32 port = atoi(text);
	return port >= 1 && port <= 65535;
}


// An IPv6 address, maybe followed by "%" and the name of a zone.
static bool
IsAddressLiteral(const char* text, int32 length)
{
	const char* percent = (const char*)memchr(text, '%', length);
	if (percent == NULL)
		return IsIPv6Address(text, length);

	int32 addressLength = percent - text;
	int32 zoneLength = length - addressLength - 1;
	if (zoneLength == 0)
		return false;
	for (int32 i = addressLength + 1; i < length; i++) {
		if (!isalnum((unsigned char)text[i]) && strchr("._-", text[i]) == NULL)
			return false;
	}
	return IsIPv6Address(text, addressLength);
}


UrlRewriter::UrlRewriter(const HandlerProfile& profile)
	:
	fProfile(profile)
{
	fOtherScheme << fProfile.displayName << " opens " << fProfile.urlScheme
		<< " URLs only; open this one with a program for its own scheme";
}


const char*
UrlRewriter::Rewrite(const char* argument, CommandLine& command) const
{
	command.SetTo(fProfile.commandWord, strcspn(fProfile.commandWord, " "));
	if (_HasOtherScheme(argument))
		return fOtherScheme.String();

	BString text(argument);
	text.IReplaceAll(fProfile.urlScheme, "");
	_RemovePassword(text);
	_CutAtPath(text);
	_SeparateLogin(text, command);
	if (fProfile.userHasParameters)
		_SeparateParameters(command);
	_SeparateWords(text, command);

	const char* refusal = _RefuseOptionLikeWords(command);
	if (refusal == NULL)
		refusal = _RefuseClientCommands(command);
	if (refusal == NULL)
		refusal = _RefuseFetchLikeAddresses(command);
	if (refusal == NULL)
		refusal = _RefuseJoinedLoginsWithAt(command);
	if (refusal == NULL)
		refusal = _RefuseOperandsAfterHost(command);
	if (refusal == NULL)
		refusal = _RefuseExpandableNames(command);
	return refusal;
}


// An argument that begins with a scheme and "://" is an URL of that
// scheme; the program's own may be written in any case. Anything else,
// bare host words included, is rewritten as it stands.
bool
UrlRewriter::_HasOtherScheme(const char* argument) const
{
	int32 length = strspn(argument, kSchemeCharacters);
	if (length == 0 || strncmp(argument + length, "://", 3) != 0)
		return false;
	return (size_t)length + 3 != strlen(fProfile.urlScheme)
		|| strncasecmp(argument, fProfile.urlScheme, length + 3) != 0;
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


// The user name ends at the last at sign; each client takes it its own
// way, so it is kept apart from the host.
void
UrlRewriter::_SeparateLogin(BString& text, CommandLine& command)
{
	int32 at = text.FindLast('@');
	if (at < 0)
		return;
	command.SetLogin(text.String(), at);
	text.Remove(0, at + 1);
}


// user;fingerprint=...,other=...: the user name ends at the first
// semicolon, and of the parameters after it only the host key is kept,
// to be shown.
void
UrlRewriter::_SeparateParameters(CommandLine& command)
{
	BString login(command.Login());
	int32 semicolon = login.FindFirst(';');
	if (semicolon < 0)
		return;

	const char* parameter = login.String() + semicolon + 1;
	for (;;) {
		int32 length = strcspn(parameter, kParameterEnd);
		int32 nameLength = strlen(kHostKeyParameter);
		if (length > nameLength
			&& strncasecmp(parameter, kHostKeyParameter, nameLength) == 0)
			command.SetHostKey(parameter + nameLength, length - nameLength);
		if (parameter[length] == '\0')
			break;
		parameter += length + 1;
	}
	command.SetLogin(login.String(), semicolon);
}


// Every colon and blank ends a word, so that host and port are two
// words. A bracketed IPv6 address that makes a whole word stays one word,
// without its brackets; other brackets are plain text.
void
UrlRewriter::_SeparateWords(const BString& text, CommandLine& command)
{
	const char* word = text.String();
	for (;;) {
		int32 length = strcspn(word, kWordEnd);
		int32 literalLength = _AddressLiteralLength(word);
		if (literalLength > 0) {
			command.AddWord(word + 1, literalLength);
			length = literalLength + 2;
		} else
			command.AddWord(word, length);
		if (word[length] == '\0')
			break;
		word += length + 1;
	}
}


// The length of the address between the brackets at the start of word,
// when they hold one and the word ends right after them; 0 otherwise.
int32
UrlRewriter::_AddressLiteralLength(const char* word)
{
	if (word[0] != '[')
		return 0;
	const char* close = strchr(word + 1, ']');
	if (close == NULL
		|| (close[1] != '\0' && strchr(kWordEnd, close[1]) == NULL))
		return 0;
	int32 length = close - word - 1;
	return IsAddressLiteral(word + 1, length) ? length : 0;
}


// Host names and ports never begin with a minus sign; both clients read
// such a word as an option again, whatever stands before it.
const char*
UrlRewriter::_RefuseOptionLikeWords(const CommandLine& command)
{
	for (int32 i = 0; i < command.CountWords(); i++) {
		if (command.WordAt(i)[0] == '-')
			return kOptionLike;
	}
	return NULL;
}


const char*
UrlRewriter::_RefuseClientCommands(const CommandLine& command) const
{
	if (fProfile.clientCommandWords == NULL)
		return NULL;
	for (int32 i = 0; i < command.CountWords(); i++) {
		for (const char* const* reserved = fProfile.clientCommandWords;
				*reserved != NULL; reserved++) {
			if (strcmp(command.WordAt(i), *reserved) == 0)
				return kClientCommand;
		}
	}
	return NULL;
}


// Only an address holds a colon now. The client takes a plain one for the
// host; a zone makes it read the word as host:path whenever the zone does
// not name one of the machine's interfaces at the time the script runs,
// and so does a user name joined to the address.
const char*
UrlRewriter::_RefuseFetchLikeAddresses(const CommandLine& command) const
{
	if (!fProfile.clientFetchesHostPaths)
		return NULL;
	for (int32 i = 0; i < command.CountWords(); i++) {
		const char* word = command.WordAt(i);
		if (strchr(word, ':') != NULL && strchr(word, '%') != NULL)
			return kZoneFetched;
	}
	if (command.HasLogin() && command.CountWords() > 0
		&& fProfile.loginOption == NULL
		&& strchr(command.WordAt(0), ':') != NULL)
		return kLoginAddressFetched;
	return NULL;
}


// A client that takes the user joined to the host splits user@host at
// its first at sign, so a user name that holds one reaches it cut in two.
const char*
UrlRewriter::_RefuseJoinedLoginsWithAt(const CommandLine& command) const
{
	if (fProfile.loginOption == NULL && command.HasLogin()
		&& strchr(command.Login(), '@') != NULL)
		return kLoginWithAt;
	return NULL;
}


// A client that takes the port through an option takes the host as its
// only operand, and ssh runs any further one on the host.
const char*
UrlRewriter::_RefuseOperandsAfterHost(const CommandLine& command) const
{
	if (fProfile.portOption != NULL && command.CountWords() > 2)
		return kMoreThanHostAndPort;
	return NULL;
}


// ssh puts the user and host names into the commands of ProxyCommand,
// LocalCommand and Match exec in the user's config, unquoted: only names
// that no shell reads as more than a word get that far.
const char*
UrlRewriter::_RefuseExpandableNames(const CommandLine& command) const
{
	if (!fProfile.clientExpandsNames)
		return NULL;
	const char* login = command.Login();
	if (login[0] == '-')
		return kLoginOptionLike;
	if (!ConsistsOf(login, "._+-"))
		return kLoginNotPlain;
	if (command.CountWords() > 0) {
		const char* host = command.WordAt(0);
		if (strchr(host, ':') != NULL
				? !IsAddressLiteral(host, strlen(host))
				: !ConsistsOf(host, "-._"))
			return kHostNotPlain;
	}
	if (command.CountWords() > 1 && !IsPortNumber(command.WordAt(1)))
		return kPortNotNumber;
	return NULL;
}
