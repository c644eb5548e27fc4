// Feeds arbitrary bytes to the programs' URL rewriting as a command-line
// argument and checks the command line of the script it leads to, without
// a network: the line parses, as the shell reads it, into exactly the
// words the rewriting meant, quoted so that no byte means anything to the
// shell, and every word the client gets is one it reads as a host, a
// port or a user name, never as an option, a command or a file to fetch;
// for ssh, which hands the names to its config's commands, names no shell
// reads as more than a word, and a host key line of printable text.
#include <ctype.h>
#include <netdb.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include <String.h>

#include "CommandLine.h"
#include "LaunchScript.h"
#include "Profiles.h"
#include "UrlRewriter.h"

namespace {

typedef std::vector<std::string> Words;

[[noreturn]] void
Fail(const char* what, const std::string& detail)
{
	fprintf(stderr, "%s: [%s]\n", what, detail.c_str());
	abort();
}


// The words the shell makes of a line that is only plain words, single-
// quoted text and quotes escaped by a backslash; false for anything else
// the shell would read.
bool
ParseLine(const std::string& line, Words& words)
{
	static const char* const kPlain = "abcdefghijklmnopqrstuvwxyz"
		"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./@";
	std::string word;
	bool inWord = false;
	for (size_t i = 0; i < line.size(); i++) {
		char c = line[i];
		if (c == ' ') {
			if (inWord)
				words.push_back(word);
			word.clear();
			inWord = false;
		} else if (c == '\'') {
			size_t close = line.find('\'', i + 1);
			if (close == std::string::npos)
				return false;
			word.append(line, i + 1, close - i - 1);
			i = close;
			inWord = true;
		} else if (c == '\\' && i + 1 < line.size() && line[i + 1] == '\'') {
			word += line[++i];
			inWord = true;
		} else if (c != '\0' && strchr(kPlain, c) != NULL) {
			word += c;
			inWord = true;
		} else
			return false;
	}
	if (inWord)
		words.push_back(word);
	return true;
}


// How the client's resolver reads a numeric IPv6 address, as tnftp asks
// it to tell an address from host:path.
bool
IsNumericIPv6(const std::string& text)
{
	struct addrinfo hints = {};
	hints.ai_family = AF_INET6;
	hints.ai_socktype = SOCK_DGRAM;
	hints.ai_flags = AI_NUMERICHOST;
	struct addrinfo* result = NULL;
	if (getaddrinfo(text.c_str(), "0", &hints, &result) != 0)
		return false;
	freeaddrinfo(result);
	return true;
}


// An IPv6 address with a zone of the letters, digits and signs a zone
// name is made of.
bool
IsZonedIPv6(const std::string& text)
{
	size_t percent = text.find('%');
	if (percent == std::string::npos || percent + 1 == text.size())
		return false;
	for (size_t i = percent + 1; i < text.size(); i++) {
		unsigned char c = text[i];
		if (!isalnum(c) && strchr("._-", c) == NULL)
			return false;
	}
	return IsNumericIPv6(text.substr(0, percent));
}


// What the client reads as host, port or further operand: a word with a
// colon is an address; ftp gets no zone, since whether it reads one as
// an address depends on the machine's interfaces when the script runs.
void
CheckOperand(const std::string& word, bool isFtp)
{
	if (word.empty() || word[0] == '-')
		Fail("operand read as an option", word);
	if (!isFtp && (word == "help" || word == "?"))
		Fail("operand read as a telnet command", word);
	if (word.find(':') == std::string::npos)
		return;
	if (isFtp ? !IsNumericIPv6(word)
			: !IsNumericIPv6(word) && !IsZonedIPv6(word))
		Fail("operand with a colon that is no address", word);
}


// The argv the script is to hand the client, built from the command line
// the way each client takes a user name and a port.
Words
IntendedWords(const CommandLine& command, const HandlerProfile& profile)
{
	Words words{command.Command()};
	std::string first;
	if (profile.loginOption == NULL) {
		if (command.HasLogin())
			first = std::string(command.Login()) + "@";
	} else if (command.HasLogin() && command.Login()[0] != '\0') {
		words.push_back(profile.loginOption);
		words.push_back(command.Login());
	}
	int32 operand = 1;
	if (profile.portOption != NULL && command.CountWords() > 1) {
		words.push_back(profile.portOption);
		words.push_back(command.WordAt(1));
		operand = 2;
	}
	if (command.CountWords() > 0)
		first += command.WordAt(0);
	if (first.empty())
		return words;
	words.push_back("--");
	words.push_back(first);
	for (int32 i = operand; i < command.CountWords(); i++)
		words.push_back(command.WordAt(i));
	return words;
}


bool
IsMadeOf(const std::string& word, const char* signs)
{
	for (unsigned char c : word) {
		if (!(c < 0x80 && isalnum(c)) && strchr(signs, c) == NULL)
			return false;
	}
	return !word.empty() && word[0] != '-';
}


// ssh -l USER -p PORT -- HOST, each part optional but the host: a user and
// a host that no shell splits or expands where a config puts them, a port
// ssh reads as a number, one operand.
void
CheckSshWords(const Words& words)
{
	size_t i = 1;
	if (i + 1 < words.size() && words[i] == "-l") {
		if (!IsMadeOf(words[i + 1], "._+-"))
			Fail("user name a config's command would read as more", words[i + 1]);
		i += 2;
	}
	if (i + 1 < words.size() && words[i] == "-p") {
		const std::string& port = words[i + 1];
		if (port.empty() || port.size() > 5
			|| port.find_first_not_of("0123456789") != std::string::npos
			|| atoi(port.c_str()) < 1 || atoi(port.c_str()) > 65535)
			Fail("port that is no number ssh takes", port);
		i += 2;
	}
	if (i == words.size())
		return;
	if (words[i] != "--")
		Fail("no -- before the host", words[i]);
	if (words.size() != i + 2)
		Fail("more than the host after --", words.back());
	const std::string& host = words[i + 1];
	if (host.find(':') != std::string::npos
			? !IsNumericIPv6(host) && !IsZonedIPv6(host)
			: !IsMadeOf(host, "._-"))
		Fail("host a config's command would read as more", host);
}


void
CheckClientWords(const Words& words, const HandlerProfile& profile)
{
	if (profile.clientExpandsNames) {
		CheckSshWords(words);
		return;
	}
	bool isFtp = profile.loginOption == NULL;
	size_t operands = 1;
	if (!isFtp && words.size() > 2 && words[1] == profile.loginOption)
		operands = 3;
	if (operands >= words.size())
		return;
	if (words[operands] != "--")
		Fail("no -- before the operands", words[operands]);
	for (size_t i = operands + 1; i < words.size(); i++) {
		std::string word = words[i];
		size_t at = word.rfind('@');
		if (isFtp && i == operands + 1 && at != std::string::npos) {
			// A user name joined to an address makes tnftp fetch; any
			// other reaches it after "--", as the user's name.
			if (word.find(':') != std::string::npos)
				Fail("user name before an address", word);
			// tnftp splits user@host at the first at sign.
			if (word.find('@') != at)
				Fail("user name that holds an at sign", word);
			word.erase(0, at + 1);
			if (word.empty())
				continue;
		}
		CheckOperand(word, isFtp);
	}
}


// printf '%s\n' 'The link names the host key ...': a line of its own, in
// a script of a profile that shows keys, that prints printable ASCII.
void
CheckHostKeyLine(const HandlerProfile& profile, const CommandLine& command,
	std::string& line)
{
	size_t end = line.find('\n');
	Words parsed;
	if (!profile.userHasParameters || command.HostKey()[0] == '\0'
		|| end == std::string::npos || !ParseLine(line.substr(0, end), parsed)
		|| parsed.size() != 3 || parsed[0] != "printf" || parsed[1] != "%s\\n")
		Fail("host key line out of place", line);
	for (unsigned char c : parsed[2]) {
		if (c < 0x20 || c >= 0x7f)
			Fail("host key line with a byte the terminal would obey", parsed[2]);
	}
	line.erase(0, end + 1);
}


void
CheckProgram(const HandlerProfile& profile, const char* argument)
{
	CommandLine command;
	if (UrlRewriter(profile).Rewrite(argument, command) != NULL)
		return;

	// Without the prompt lines the command line is all that follows the
	// cd line and the check that it worked, which holds nothing of the
	// URL; a quoted word may hold line breaks of its own.
	BString text;
	LaunchScript(profile).BuildText(command, "", false, text);
	std::string script(text.String(), text.Length());
	const std::string head = "#!/bin/sh\ncd \n[ $? -eq 0 ] || { ";
	const std::string checkEnd = "; exit 1; }\n";
	size_t lineStart = script.find(checkEnd);
	if (script.compare(0, head.size(), head) != 0 || script.back() != '\n'
		|| lineStart == std::string::npos)
		Fail("script does not have its shape", script);
	lineStart += checkEnd.size();
	std::string line = script.substr(lineStart,
		script.size() - lineStart - 1);
	if (line.compare(0, 7, "printf ") == 0)
		CheckHostKeyLine(profile, command, line);

	Words parsed;
	if (!ParseLine(line, parsed))
		Fail("the shell would read more than words", line);
	if (parsed != IntendedWords(command, profile))
		Fail("the words differ from those intended", line);
	CheckClientWords(parsed, profile);
}

}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// A command-line argument ends at its first NUL.
	std::string argument((const char*)data, strnlen((const char*)data, size));
	// The same bytes as a bracketed host: what passes for an address
	// there must be one to the resolver too.
	std::string bracketed = "[" + argument + "]";
	for (const HandlerProfile* profile
			: {&kHaulportProfile, &kRinglaneProfile, &kKeywayProfile}) {
		CheckProgram(*profile, argument.c_str());
		CheckProgram(*profile, bracketed.c_str());
	}
	return 0;
}
