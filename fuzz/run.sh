#!/bin/sh
# Fuzzes BMessage::Unflatten for a bounded time and reports what it found.
#
#   fuzz/run.sh BUILD_FOLDER [SECONDS]
#
# BUILD_FOLDER holds the fuzz preset's build (`cmake --workflow --preset
# fuzz` builds it and runs this); the working copy of the corpus and the
# findings go there too. SECONDS defaults to $MOSSGATE_FUZZ_SECONDS, or 60.
# Exits non-zero when the fuzzer found a crash, a leak or a timeout.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
seconds=${2:-${MOSSGATE_FUZZ_SECONDS:-60}}
case $seconds in
	''|*[!0-9]*) echo "usage: $0 BUILD_FOLDER [SECONDS]" >&2; exit 64 ;;
esac
folder="$build/fuzz"
[ -x "$folder/message_fuzzer" ] || {
	echo "$folder/message_fuzzer is not built" >&2
	exit 1
}

# The committed corpus stays as it is; the fuzzer grows a copy.
rm -rf "$folder/corpus" "$folder/findings"
mkdir -p "$folder/corpus" "$folder/findings"
cp "$here"/corpus/* "$folder/corpus/"

echo "Fuzzing for $seconds s on $(ls "$folder/corpus" | wc -l) seed inputs"
status=0
"$folder/message_fuzzer" -max_total_time="$seconds" -timeout=10 \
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
