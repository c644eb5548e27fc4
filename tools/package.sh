#!/bin/sh
# Builds the Debian packages from a copy of this tree, then tests what it
# built: lintian, an install into this machine with apt, the installed
# packages' own test (debian/tests/installed), and a purge that must leave
# nothing behind. It changes the machine: `./build.sh package` only.
#
#   tools/package.sh     (the build dependencies installed already)
set -eu
cd "$(dirname "$0")/.."
tree=$(pwd)
out=$tree/build-package
sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo

# A clean copy: dpkg-buildpackage writes its results beside the source
# folder, and the source package must hold no build folders.
rm -rf "$out"
mkdir -p "$out/src"
tar --exclude=./build --exclude='./build-*' --exclude=./.git -cf - . \
	| tar -x -C "$out/src"
(cd "$out" && dpkg-source -b src >/dev/null)
(cd "$out/src" && dpkg-buildpackage -us -uc -b)

packages=$(sed -n 's/^Package: //p' debian/control)
debs=
for package in $packages; do
	debs="$debs $(ls "$out/${package}"_*.deb)"
done

echo "== lintian"
lintian_status=0
lintian --allow-root --info --display-info --pedantic --fail-on error,warning \
	"$out"/*.changes "$out"/*.dsc || lintian_status=$?
[ $lintian_status -eq 0 ] || { echo "package.sh: lintian found faults" >&2; exit 1; }

echo "== apt install$debs"
# shellcheck disable=SC2086
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends $debs
status=0
echo "== the installed packages"
$sudo sh -c "cd '$tree' && debian/tests/installed" || status=$?

echo "== apt purge"
files=$(dpkg -L $packages | sort -u)
# shellcheck disable=SC2086
$sudo apt-get -o DPkg::Lock::Timeout=600 purge -y $packages
left=
for file in $files; do
	if [ -f "$file" ] || [ -L "$file" ]; then
		left="$left $file"
	fi
done
for package in $packages; do
	for folder in /usr/share/doc/$package /usr/lib/*/mossgate /usr/lib/mossgate; do
		[ -d "$folder" ] && left="$left $folder"
	done
done
if [ -n "$left" ]; then
	echo "package.sh: the purge left:$left" >&2
	status=1
fi
if grep -Eq 'haulport|ringlane|keyway' /usr/share/applications/mimeinfo.cache \
		2>/dev/null; then
	echo "package.sh: the desktop database still lists an entry" >&2
	status=1
fi
for scheme in ftp telnet ssh; do
	if HOME=$(mktemp -d) gio mime "x-scheme-handler/$scheme" 2>/dev/null \
			| grep -Eq 'haulport|ringlane|keyway'; then
		echo "package.sh: an opener still finds an entry for $scheme" >&2
		status=1
	fi
done
[ $status -eq 0 ] && echo "package.sh: built, installed, tested and purged:$debs"
exit $status
