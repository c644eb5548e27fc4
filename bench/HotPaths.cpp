#include <benchmark/benchmark.h>

#include <Message.h>
#include <String.h>

#include "LaunchScript.h"
#include "Profiles.h"
#include "UrlRewriter.h"


static void
BM_Rewrite(benchmark::State& state, const HandlerProfile* profile,
	const char* url)
{
	UrlRewriter rewriter(*profile);
	CommandLine command;
	for (auto _ : state) {
		benchmark::DoNotOptimize(rewriter.Rewrite(url, command));
		benchmark::DoNotOptimize(command.WordAt(0));
	}
}
BENCHMARK_CAPTURE(BM_Rewrite, ftp, &kHaulportProfile,
	"ftp://guest:secret@ftp.example.org:2121/pub/x?y");
// The checks of every name ssh would hand to its config's commands.
BENCHMARK_CAPTURE(BM_Rewrite, ssh, &kKeywayProfile,
	"ssh://guest;fingerprint=ssh-ed25519-c1-b1:secret@host.example.org:2222/x");


static void
BM_ScriptText(benchmark::State& state)
{
	LaunchScript script(kHaulportProfile);
	CommandLine command;
	UrlRewriter(kHaulportProfile).Rewrite("ftp://guest@ftp.example.org:2121",
		command);
	BString localDir("/home/user/downloads");
	BString text;
	for (auto _ : state) {
		script.BuildText(command, localDir, false, text);
		benchmark::DoNotOptimize(text.String());
	}
}
BENCHMARK(BM_ScriptText);


static void
BM_FrameRoundTrip(benchmark::State& state)
{
	BMessage settings;
	settings.AddRect("winframe", BRect(300, 200, 636, 333));
	char buffer[256];
	ssize_t size = settings.FlattenedSize();
	for (auto _ : state) {
		settings.Flatten(buffer, size);
		BMessage read;
		benchmark::DoNotOptimize(read.Unflatten(buffer, size));
	}
}
BENCHMARK(BM_FrameRoundTrip);

BENCHMARK_MAIN();
