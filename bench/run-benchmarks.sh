#!/bin/sh
# Whole-process timings of an argument-driven run beside the shell
# baseline, with an empty script folder and with 10,000 scripts in it;
# then the hot paths.   run-benchmarks.sh BUILD_FOLDER
set -eu
build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/config" "$work/runtime" "$work/base"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
export MOSSGATE_TERMINAL=/bin/true
# The argument runs are timed without a display; the window benchmark at
# the end uses it.
SHOWN_DISPLAY=${DISPLAY:-}
unset DISPLAY
folder="$work/runtime/Mossgate_Haulport"
base="$work/base"
program="$build/Haulport"
"$program" ftp://host:21

run() {
	label=$1
	hyperfine -N --warmup 20 --runs "${RUNS:-300}" \
		--export-json "$work/$label.json" \
		--prepare "sh -c 'rm -f $folder/$2 $base/$2'" \
		-n "Haulport ($label)" "$program ftp://host:21/pub" \
		-n "shell script ($label)" "sh $here/baseline.sh $base /bin/true"
	python3 - "$work/$label.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
program, shell = (r["median"] * 1000 for r in results)
print("median: program %.2f ms, shell %.2f ms, ratio %.2f" % (program, shell, program / shell))
PY
}

rm -rf "$folder"/* "$base"/*
run empty "1"

i=1
while [ $i -le 10000 ]; do
	: > "$folder/$i"
	: > "$base/$i"
	i=$((i + 1))
done
run 10000 "10001"

"$build/bench/hot_paths" --benchmark_min_time=0.2

if [ -n "${SHOWN_DISPLAY:-}" ]; then
	DISPLAY=$SHOWN_DISPLAY /usr/bin/python3 "$here/window-bench.py" "$build" \
		"${WINDOW_RUNS:-30}"
fi
