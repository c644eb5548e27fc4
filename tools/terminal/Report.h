#ifndef REPORT_H
#define REPORT_H

#include <string>

// What the stand-in has to say: settings files it skipped, said on
// standard error at once, and why each way of opening the window failed,
// kept for the one message that ends the run.
class Report {
public:
	Report();

	// "mossgate-terminal: skipped PATH: REASON" on standard error.
	void Skipped(const std::string& path, const std::string& reason);

	// One more reason, a line of its own in the final message.
	void Note(const std::string& reason);

	bool HasReasons() const;
	// Every reason, each on a line of its own and indented.
	const std::string& Reasons() const;

	// A line of standard error, in one write.
	static void Say(const std::string& text);

private:
	std::string fReasons;
};

#endif
