#!/bin/sh
# Takes a screenshot of each program's window under the current $DISPLAY
# into FOLDER:   tools/screenshots.sh BUILD_FOLDER FOLDER
set -eu
build=$(cd "${1:?build folder}" && pwd)
mkdir -p "${2:?output folder}"
out=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime"
[ -d "$build/share" ] && ln -s "$build/share" "$work/share"
chmod 700 "$work/runtime"

for program in Haulport Ringlane; do
	cp "$build/$program" "$work/$program"
	[ "$program" = Haulport ] && setfattr -n user.haulport:dir \
		-v "$HOME/Downloads" "$work/$program" 2>/dev/null || true
	XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
		MOSSGATE_DISPLAY_MODULE="$build/libmossgate-x11.so" \
		"$work/$program" &
	pid=$!
	window=$(timeout 10 xdotool search --sync --onlyvisible --name "^$program\$" \
		| head -n 1)
	sleep 0.5
	xwd -silent -id "$window" | /usr/bin/convert xwd:- "$out/$(echo "$program" \
		| tr 'A-Z' 'a-z').png"
	kill "$pid" 2>/dev/null || true
	wait "$pid" 2>/dev/null || true
done
echo "screenshots in $out"
