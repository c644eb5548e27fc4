#!/bin/sh
# Takes a screenshot of each program's window under the current $DISPLAY
# into FOLDER:   tools/screenshots.sh BUILD_FOLDER FOLDER
#
# The same program makes the same files byte for byte: a fresh home with
# fixed settings, one font file, and PNGs without time or other metadata;
# a picture that came out the same leaves its file untouched.
set -eu
build=$(cd "${1:?build folder}" && pwd)
mkdir -p "${2:?output folder}"
out=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime" "$work/cache"
[ -d "$build/share" ] && ln -s "$build/share" "$work/share"
chmod 700 "$work/runtime"

for program in Haulport Ringlane Keyway; do
	cp "$build/$program" "$work/$program"
	[ "$program" = Haulport ] && setfattr -n user.haulport:dir \
		-v '"~/Downloads\000"' "$work/$program" 2>/dev/null || true
	env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" LANG=C.UTF-8 \
		HOME="$work" XDG_CONFIG_HOME="$work/config" \
		XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" \
		MOSSGATE_FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
		MOSSGATE_DISPLAY_MODULE="$build/libmossgate-x11.so" \
		"$work/$program" &
	pid=$!
	window=$(timeout 10 xdotool search --sync --onlyvisible --name "^$program\$" \
		| head -n 1)
	sleep 0.5
	picture="$out/$(echo "$program" | tr 'A-Z' 'a-z').png"
	xwd -silent -id "$window" | /usr/bin/convert xwd:- -strip \
		-define png:exclude-chunks=date,time "PNG24:$work/new.png"
	cmp -s "$work/new.png" "$picture" || mv "$work/new.png" "$picture"
	kill "$pid" 2>/dev/null || true
	wait "$pid" 2>/dev/null || true
done
echo "screenshots in $out"
