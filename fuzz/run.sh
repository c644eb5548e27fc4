#!/bin/sh
# Fuzzes one target for a bounded time and reports what it found:
# message_fuzzer (BMessage::Unflatten) or url_fuzzer (the URL rewriting
# and the script's command line).
#
#   fuzz/run.sh BUILD_FOLDER FUZZER [SECONDS]
#
# BUILD_FOLDER holds the fuzz preset's build (`cmake --workflow --preset
# fuzz` builds it and runs this for each target); the working copy of the
# corpus and the findings go there too. SECONDS defaults to
# $MOSSGATE_FUZZ_SECONDS, or 60. Exits non-zero when the fuzzer found a
# crash, a leak, a failed check or a timeout.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
name=${2:?fuzzer}
seconds=${3:-${MOSSGATE_FUZZ_SECONDS:-60}}
case $name:$seconds in
	*:|*:*[!0-9]*) echo "usage: $0 BUILD_FOLDER FUZZER [SECONDS]" >&2; exit 64 ;;
	message_fuzzer:*) seeds=corpus dictionary=message.dict max_len=16384 ;;
	url_fuzzer:*) seeds=url-corpus dictionary=url.dict max_len=512 ;;
	*) echo "$0: no fuzzer named $name" >&2; exit 64 ;;
esac
fuzzer="$build/fuzz/$name"
[ -x "$fuzzer" ] || {
	echo "$fuzzer is not built" >&2
	exit 1
}

# The committed corpus stays as it is; the fuzzer grows a copy.
folder="$build/fuzz/$name.work"
rm -rf "$folder"
mkdir -p "$folder/corpus" "$folder/findings"
cp "$here/$seeds"/* "$folder/corpus/"

echo "Fuzzing $name for $seconds s on $(ls "$folder/corpus" | wc -l) seed inputs"
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 \
	-rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 \
	-dict="$here/$dictionary" -artifact_prefix="$folder/findings/" \
	"$folder/corpus" >"$folder/fuzz.log" 2>&1 || status=$?

executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$folder/fuzz.log")
edges=$(sed -n 's/.*DONE *cov: \([0-9]*\).*/\1/p' "$folder/fuzz.log")
echo "Executions: ${executions:-unknown}"
echo "Edges: ${edges:-unknown}"
echo "Corpus now: $(ls "$folder/corpus" | wc -l) inputs"
findings=$(ls "$folder/findings")
if [ -n "$findings" ] || [ "$status" -ne 0 ]; then
	echo "Findings:"
	for finding in $findings; do
		echo "  $folder/findings/$finding ($(wc -c <"$folder/findings/$finding") bytes)"
	done
	grep -E "^(==[0-9]+==ERROR|SUMMARY|.*runtime error|[a-z].*: \[)" \
		"$folder/fuzz.log" | head -20 || true
	echo "Log: $folder/fuzz.log"
	exit 1
fi
echo "Findings: none"
