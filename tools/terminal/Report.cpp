#include "Report.h"

#include <unistd.h>

#include "PlainText.h"

static const char kProgramName[] = "mossgate-terminal";


Report::Report()
{
}


void
Report::Skipped(const std::string& path, const std::string& reason)
{
	Say("skipped " + plain_text(path) + ": " + plain_text(reason));
}


void
Report::Note(const std::string& reason)
{
	fReasons += "\n  " + plain_text(reason);
}


bool
Report::HasReasons() const
{
	return !fReasons.empty();
}


const std::string&
Report::Reasons() const
{
	return fReasons;
}


void
Report::Say(const std::string& text)
{
	std::string line = std::string(kProgramName) + ": " + text + "\n";
	size_t written = 0;
	while (written < line.size()) {
		ssize_t length = write(STDERR_FILENO, line.data() + written,
			line.size() - written);
		if (length <= 0)
			return;
		written += length;
	}
}
