#!/bin/sh
# Fuzzes BMessage::Unflatten and the URL rewriting, each for a bounded
# time, and reports what they found.
#
#   fuzz/run.sh [SECONDS] [FOLDER]
#
# SECONDS (per fuzzer) defaults to 60. FOLDER holds the clang build, the
# working copies of the corpora and the findings; without it a new folder
# under /tmp is used. Exits non-zero when a fuzzer found a crash, a leak,
# a failed check or a timeout.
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

echo "Building the fuzzers in $folder"
cmake -S "$root" -B "$folder" -DCMAKE_C_COMPILER=clang \
	-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DMOSSGATE_FUZZ=ON >"$folder/configure.log" 2>&1 \
	|| { cat "$folder/configure.log" >&2; exit 1; }
cmake --build "$folder" --target message_fuzzer url_fuzzer -j "$(nproc)" \
	>"$folder/build.log" 2>&1 || { tail -50 "$folder/build.log" >&2; exit 1; }

# fuzz NAME SEEDS DICTIONARY MAX_LEN: the committed seeds stay as they
# are; the fuzzer grows a copy.
fuzz() {
	name=$1
	work="$folder/$name"
	rm -rf "$work"
	mkdir -p "$work/corpus" "$work/findings"
	cp "$2"/* "$work/corpus/"

	echo "$name: fuzzing for $seconds s on $(ls "$work/corpus" | wc -l) seed inputs"
	result=0
	"$folder/fuzz/$name" -max_total_time="$seconds" -timeout=10 \
		-rss_limit_mb=2048 -max_len="$4" -print_final_stats=1 \
		-dict="$3" -artifact_prefix="$work/findings/" \
		"$work/corpus" >"$work/fuzz.log" 2>&1 || result=$?

	executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log")
	edges=$(sed -n 's/.*DONE *cov: \([0-9]*\).*/\1/p' "$work/fuzz.log" | tail -1)
	echo "$name: executions ${executions:-unknown}, edges ${edges:-unknown}," \
		"corpus now $(ls "$work/corpus" | wc -l) inputs"
	findings=$(ls "$work/findings")
	if [ -z "$findings" ] && [ "$result" -eq 0 ]; then
		echo "$name: findings: none"
		return 0
	fi
	echo "$name: findings:"
	for finding in $findings; do
		echo "  $work/findings/$finding ($(wc -c <"$work/findings/$finding") bytes)"
	done
	grep -E "^(==[0-9]+==ERROR|SUMMARY|.*runtime error|[a-z].*: \[)" \
		"$work/fuzz.log" | head -20 || true
	echo "$name: log: $work/fuzz.log"
	return 1
}

status=0
fuzz message_fuzzer "$here/corpus" "$here/message.dict" 16384 || status=1
fuzz url_fuzzer "$here/url-corpus" "$here/url.dict" 512 || status=1
exit $status
