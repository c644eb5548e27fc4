#!/bin/sh
# Builds and runs the programs, or runs every test, on a fresh Debian
# machine: what is missing is installed first. The builds themselves are
# CMake's presets (CMakePresets.json).
#
#   ./build.sh run [URL]   build, then open URL (or show Haulport's window)
#   ./build.sh test        build with sanitizers, then run every test
#   ./build.sh bench       build, then run the benchmarks
#   ./build.sh fuzz [SEC]  fuzz the message reader and the URL rewriting, SEC seconds each
#   ./build.sh screenshots take the README's screenshots under Xvfb
#   ./build.sh terminal-matrix  open a window with every known terminal emulator
#   ./build.sh packaging-bench  time a distribution's build options
#   ./build.sh package     build the Debian packages, then install, test and purge them
set -eu
cd "$(dirname "$0")"

# What building and running need; each command adds its own.
RUN_PACKAGES="build-essential cmake pkg-config binutils libfreetype-dev
	libfontconfig-dev libpng-dev libx11-dev fonts-dejavu-core ftp telnet
	openssh-client xterm xdg-utils"
TEST_PACKAGES="libgtest-dev python3 python3-xlib attr xvfb xdotool
	x11-utils x11-apps desktop-file-utils util-linux xclip openbox strace
	imagemagick sakura lxterminal xfce4-terminal man-db mandoc libglib2.0-bin
	fonts-liberation fonts-freefont-ttf xsettingsd openssh-server dbus
	libnotify-bin python3-gi gir1.2-glib-2.0 sway foot"
BENCH_PACKAGES="libbenchmark-dev hyperfine python3 python3-xlib attr xvfb
	x11-utils openbox libxft-dev xfce4-terminal dbus"
SCREENSHOT_PACKAGES="attr xvfb xdotool x11-apps imagemagick"
FUZZ_PACKAGES="clang"
MATRIX_PACKAGES="python3 xvfb xdotool dbus xterm rxvt-unicode alacritty kitty
	stterm xfce4-terminal mate-terminal gnome-terminal lxterminal terminator
	tilix sakura qterminal konsole foot"
PACKAGING_PACKAGES="hyperfine python3 dpkg-dev file"
# What building the Debian packages and testing them takes, besides the
# build dependencies that debian/control names.
PACKAGE_PACKAGES="dpkg-dev debhelper lintian python3 xvfb xauth xdotool
	xdg-utils libglib2.0-bin desktop-file-utils man-db"

install_missing() {
	missing=
	for package in "$@"; do
		dpkg-query -W -f='${Status}' "$package" 2>/dev/null \
			| grep -q "install ok installed" || missing="$missing $package"
	done
	[ -n "$missing" ] || return 0
	apt="apt-get -o DPkg::Lock::Timeout=600"
	install="$apt install -y --no-install-recommends$missing"
	sudo=
	if [ "$(id -u)" -ne 0 ]; then
		if ! command -v sudo >/dev/null 2>&1; then
			echo "build.sh: missing packages:$missing; as root, run: $install" >&2
			exit 1
		fi
		sudo=sudo
	fi
	echo "Installing:$missing"
	if ! { $sudo $apt update -qq &&
		DEBIAN_FRONTEND=noninteractive $sudo $install -qq; }; then
		echo "build.sh: could not install$missing; as root, run: $install" >&2
		exit 1
	fi
}

# The packages debian/control's Build-Depends name, without versions and
# alternatives (debhelper-compat is debhelper's).
build_dependencies() {
	sed -n '/^Build-Depends:/,/^[^ ]/p' debian/control | sed '$d' \
		| sed 's/^Build-Depends://; s/([^)]*)//g; s/|[^,]*//g' | tr ',' '\n' \
		| sed 's/[[:space:]]//g; s/^debhelper-compat$/debhelper/' | grep -v '^$'
}

# libFuzzer comes with the clang runtime of the clang that is installed.
install_clang_runtime() {
	version=$(clang -dumpversion | cut -d. -f1)
	install_missing "libclang-rt-$version-dev"
}

export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

command=${1:-run}
[ $# -gt 0 ] && shift
case $command in
	run)
		install_missing $RUN_PACKAGES
		cmake --workflow --preset release
		case ${1:-} in
			[Tt][Ee][Ll][Nn][Ee][Tt]:*) exec build/Ringlane "$@" ;;
			[Ss][Ss][Hh]://*) exec build/Keyway "$@" ;;
			*) exec build/Haulport "$@" ;;
		esac
		;;
	test)
		install_missing $RUN_PACKAGES $TEST_PACKAGES
		status=0
		cmake --workflow --preset test || status=$?
		# What could not run here, and why (the tests list it).
		if [ -s build-test/tests/session/skipped ]; then
			echo "Skipped here:"
			sed 's/^/  /' build-test/tests/session/skipped
		fi
		exit $status
		;;
	bench)
		install_missing $RUN_PACKAGES $BENCH_PACKAGES
		exec cmake --workflow --preset bench
		;;
	fuzz)
		install_missing $RUN_PACKAGES $FUZZ_PACKAGES
		install_clang_runtime
		export MOSSGATE_FUZZ_SECONDS="${1:-60}"
		exec cmake --workflow --preset fuzz
		;;
	screenshots)
		install_missing $RUN_PACKAGES $SCREENSHOT_PACKAGES
		cmake --workflow --preset release
		session=build/screenshot-session
		MOSSGATE_REQUIRE_DISPLAY=1 tests/support/test-session start "$session"
		trap 'tests/support/test-session stop "$session"' EXIT
		DISPLAY=$(cat "$session/display") tools/screenshots.sh build docs
		;;
	terminal-matrix)
		install_missing $RUN_PACKAGES $MATRIX_PACKAGES
		cmake --workflow --preset release
		exec /usr/bin/python3 tests/integration/terminal_matrix.py build
		;;
	packaging-bench)
		install_missing $RUN_PACKAGES $PACKAGING_PACKAGES
		exec bench/packaging-bench.sh "$@"
		;;
	package)
		install_missing $PACKAGE_PACKAGES
		install_missing $(build_dependencies)
		exec tools/package.sh
		;;
	*)
		sed -n '6,13p' "$0" >&2
		exit 64
		;;
esac
