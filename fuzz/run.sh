#!/bin/sh
# Fuzzes BMessage::Unflatten for a bounded time and reports what it found.
#
#   fuzz/run.sh [SECONDS] [FOLDER]
#
# SECONDS defaults to 60. FOLDER holds the clang build, the working copy of
# the corpus and the findings; without it a new folder under /tmp is used.
# Exits non-zero when the fuzzer found a crash, a leak or a timeout.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:-60}
case $seconds in
	''|*[!0-9]*) echo "usage: $0 [SECONDS] [FOLDER]" >&2; exit 64 ;;
esac
folder=${2:-$(mktemp -d /tmp/mossgate-fuzz-XXXXXX)}
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)

echo "Building the fuzzer in $folder"
cmake -S "$root" -B "$folder" -DCMAKE_C_COMPILER=clang \
	-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DMOSSGATE_FUZZ=ON >"$folder/configure.log" 2>&1 \
	|| { cat "$folder/configure.log" >&2; exit 1; }
cmake --build "$folder" --target message_fuzzer -j "$(nproc)" \
	>"$folder/build.log" 2>&1 || { tail -50 "$folder/build.log" >&2; exit 1; }

# The committed corpus stays as it is; the fuzzer grows a copy.
rm -rf "$folder/corpus" "$folder/findings"
mkdir -p "$folder/corpus" "$folder/findings"
cp "$here"/corpus/* "$folder/corpus/"

echo "Fuzzing for $seconds s on $(ls "$folder/corpus" | wc -l) seed inputs"
status=0
"$folder/fuzz/message_fuzzer" -max_total_time="$seconds" -timeout=10 \
	-rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
	-dict="$here/message.dict" -artifact_prefix="$folder/findings/" \
	"$folder/corpus" >"$folder/fuzz.log" 2>&1 || status=$?

executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$folder/fuzz.log")
echo "Executions: ${executions:-unknown}"
echo "Corpus now: $(ls "$folder/corpus" | wc -l) inputs"
findings=$(ls "$folder/findings")
if [ -n "$findings" ] || [ "$status" -ne 0 ]; then
	echo "Findings:"
	for finding in $findings; do
		echo "  $folder/findings/$finding ($(wc -c <"$folder/findings/$finding") bytes)"
	done
	grep -E "^(==[0-9]+==ERROR|SUMMARY|.*runtime error)" "$folder/fuzz.log" \
		| head -20 || true
	echo "Log: $folder/fuzz.log"
	exit 1
fi
echo "Findings: none"
