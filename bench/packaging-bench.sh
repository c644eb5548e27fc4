#!/bin/sh
# What a distribution's build options cost in the URL run: the default
# build (C++ runtime, FreeType and libpng linked in, no PIE) beside one
# with the shared libraries (and the toolchain's default PIE), and one
# built as a Debian package would build it (shared libraries, PIE,
# dpkg-buildflags with every hardening option). They are timed in
# alternating rounds, so that the machine's ups and downs fall on all.
#
#   packaging-bench.sh [ROUNDS]
set -eu
cd "$(dirname "$0")/.."
rounds=${1:-6}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S . -B build-bench-default -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench-default --target Haulport >/dev/null
cmake -S . -B build-bench-shared -DCMAKE_BUILD_TYPE=Release \
	-DMOSSGATE_STATIC_DEPS=OFF >/dev/null
cmake --build build-bench-shared --target Haulport >/dev/null
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-bench-distro -DCMAKE_BUILD_TYPE=Release \
	-DMOSSGATE_STATIC_DEPS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
	-DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
	-DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-bench-distro --target Haulport 2>&1 >/dev/null \
	| grep -v 'warn_unused_result\|system(\||\|~\|In member function' || true
builds="default shared distro"
for build in $builds; do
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
	for build in $builds; do
		program="$(pwd)/build-bench-$build/Haulport"
		"$program" ftp://host:21
		hyperfine -N --warmup 20 --runs "${RUNS:-200}" \
			--export-json "$work/$build.$round.json" \
			--prepare "sh -c 'rm -f $folder/1 $folder/2'" \
			-n "$build" "$program ftp://host:21/pub" >/dev/null
	done
	round=$((round + 1))
done

python3 - "$work" "$rounds" $builds <<'PY'
import json, statistics, sys
work, rounds, builds = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
medians = {b: [json.load(open("%s/%s.%d.json" % (work, b, r)))["results"][0]
               ["median"] * 1000 for r in range(1, rounds + 1)]
           for b in builds}
for r in range(rounds):
    print("round %d: %s" % (r + 1, ", ".join(
        "%s %.2f ms" % (b, medians[b][r]) for b in builds)))
base = statistics.median(medians[builds[0]])
print("median of medians: %s %.2f ms" % (builds[0], base))
for b in builds[1:]:
    m = statistics.median(medians[b])
    print("  %s %.2f ms: +%.2f ms (%+.0f%%)" % (b, m, m - base,
                                              (m / base - 1) * 100))
PY
