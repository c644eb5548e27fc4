#!/bin/sh
# Builds and runs the programs, or runs every test, on a fresh Debian
# machine: what is missing is installed first.
#
#   ./build.sh run [URL]   build, then open URL (or show Haulport's window)
#   ./build.sh test        build with sanitizers, then run every test
#   ./build.sh bench       build, then run the benchmarks
#   ./build.sh fuzz [SEC]  fuzz the message reader for SEC seconds
#   ./build.sh screenshots take the README's screenshots under Xvfb
set -eu
cd "$(dirname "$0")"

PACKAGES="build-essential cmake pkg-config binutils libfreetype-dev
	libfontconfig-dev libpng-dev libx11-dev libgtest-dev libbenchmark-dev
	fonts-dejavu-core ftp telnet xterm xdg-utils python3 attr"
TEST_PACKAGES="xvfb xdotool x11-utils x11-apps clang libclang-rt-14-dev
	hyperfine desktop-file-utils util-linux python3-xlib xclip openbox strace
	imagemagick"

install_missing() {
	missing=
	for package in "$@"; do
		dpkg-query -W -f='${Status}' "$package" 2>/dev/null \
			| grep -q "install ok installed" || missing="$missing $package"
	done
	[ -n "$missing" ] || return 0
	echo "Installing:$missing"
	sudo=
	[ "$(id -u)" -eq 0 ] || sudo=sudo
	$sudo apt-get update -qq
	DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq \
		--no-install-recommends $missing
}

build() {
	folder=$1
	shift
	cmake -S . -B "$folder" "$@" >/dev/null
	cmake --build "$folder" -j "$(nproc)"
}

start_display() {
	[ -n "${DISPLAY:-}" ] && return 0
	for number in $(seq 90 140); do
		[ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] \
			&& continue
		Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
		XVFB_PID=$!
		trap 'kill $XVFB_PID 2>/dev/null' EXIT
		export DISPLAY=":$number"
		for _ in $(seq 50); do
			xdpyinfo >/dev/null 2>&1 && return 0
			sleep 0.1
		done
	done
	echo "could not start Xvfb" >&2
	return 1
}

command=${1:-run}
[ $# -gt 0 ] && shift
case $command in
	run)
		install_missing $PACKAGES
		build build -DCMAKE_BUILD_TYPE=Release
		case ${1:-} in
			[Tt][Ee][Ll][Nn][Ee][Tt]:*) exec build/Ringlane "$@" ;;
			*) exec build/Haulport "$@" ;;
		esac
		;;
	test)
		install_missing $PACKAGES $TEST_PACKAGES
		build build-test -DCMAKE_BUILD_TYPE=Debug -DMOSSGATE_TESTS=ON \
			-DMOSSGATE_SANITIZE=ON -DMOSSGATE_WERROR=ON
		start_display
		export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
		export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
		cd build-test
		ctest --output-on-failure -j "$(nproc)" --timeout 900
		;;
	bench)
		install_missing $PACKAGES $TEST_PACKAGES
		build build-bench -DCMAKE_BUILD_TYPE=Release -DMOSSGATE_BENCH=ON
		start_display
		build-bench/bench/run-benchmarks.sh build-bench
		;;
	screenshots)
		install_missing $PACKAGES $TEST_PACKAGES
		build build -DCMAKE_BUILD_TYPE=Release
		unset DISPLAY
		start_display
		tools/screenshots.sh build docs
		;;
	fuzz)
		install_missing $PACKAGES $TEST_PACKAGES
		fuzz/run.sh "${1:-60}"
		;;
	*)
		sed -n '2,10p' "$0" >&2
		exit 64
		;;
esac
