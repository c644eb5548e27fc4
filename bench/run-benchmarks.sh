#!/bin/sh
# Every benchmark: the argument run beside the C floor and the shell
# script (empty folder, 10,000 and 100,000 scripts; peak memory), the hot
# paths, and, given a display, the settings window beside a bare Xlib
# window and xmessage, and an URL's terminal window beside the emulator
# started by hand.   run-benchmarks.sh BUILD_FOLDER
set -eu
build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

/usr/bin/python3 "$here/argument-bench.py" "$build"

"$build/bench/hot_paths" --benchmark_min_time=0.2

if [ -n "${DISPLAY:-}" ]; then
	/usr/bin/python3 "$here/window-bench.py" "$build" "${WINDOW_RUNS:-30}"
	/usr/bin/python3 "$here/terminal-bench.py" "$build" "${TERMINAL_RUNS:-30}"
fi
