#!/bin/sh
# What a distribution's build options cost in the URL run: the default
# build (C++ runtime, FreeType and libpng linked in, no PIE) beside one
# built as a Debian package would build it (shared libraries, PIE,
# dpkg-buildflags with every hardening option). The two are timed in
# alternating rounds, so that the machine's ups and downs fall on both.
#
#   packaging-bench.sh [ROUNDS]
set -eu
cd "$(dirname "$0")/.."
rounds=${1:-6}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S . -B build-bench-default -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench-default --target Haulport >/dev/null
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-bench-distro -DCMAKE_BUILD_TYPE=Release \
	-DMOSSGATE_STATIC_DEPS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
	-DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
	-DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-bench-distro --target Haulport >/dev/null
for build in default distro; do
	file -L "build-bench-$build/Haulport" | sed 's/, BuildID.*//; s/^[^:]*: /  /' \
		| sed "s/^/$build:/"
	echo "$build: $(ldd "build-bench-$build/Haulport" | wc -l) shared objects"
done

mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
export MOSSGATE_TERMINAL=/bin/true
unset DISPLAY
folder="$work/runtime/Mossgate_Haulport"

round=1
while [ $round -le "$rounds" ]; do
	for build in default distro; do
		program="$(pwd)/build-bench-$build/Haulport"
		"$program" ftp://host:21
		hyperfine -N --warmup 20 --runs "${RUNS:-200}" \
			--export-json "$work/$build.$round.json" \
			--prepare "sh -c 'rm -f $folder/1 $folder/2'" \
			-n "$build" "$program ftp://host:21/pub" >/dev/null
	done
	round=$((round + 1))
done

python3 - "$work" "$rounds" <<'PY'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
medians = {b: [json.load(open("%s/%s.%d.json" % (work, b, r)))["results"][0]
               ["median"] * 1000 for r in range(1, rounds + 1)]
           for b in ("default", "distro")}
for r in range(rounds):
    print("round %d: default %.2f ms, distro %.2f ms" %
          (r + 1, medians["default"][r], medians["distro"][r]))
d, s = (statistics.median(medians[b]) for b in ("default", "distro"))
print("median of medians: default %.2f ms, distro %.2f ms, +%.2f ms (%.0f%%)"
      % (d, s, s - d, (s / d - 1) * 100))
PY
