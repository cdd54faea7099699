#!/usr/bin/env bash
# One-time (and idempotent) machine set-up: Debian packages and the patched
# third-party sources the build compiles itself. Safe to run again; a second
# run only checks what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
	build-essential patch cmake ninja-build ccache pkg-config clang dpkg-dev
	libgtest-dev libgmock-dev libbenchmark-dev
	zlib1g-dev libcurl4-openssl-dev libssl-dev
	lua-socket-dev lua-sql-sqlite3-dev libsqlite3-dev
	libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
	libclang-rt-14-dev
)

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

missing=()
for p in "${PACKAGES[@]}"; do
	dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Debian's source archive, for the packages we build with our own patch.
SRC_LIST=/etc/apt/sources.list.d/vexo-deb-src.sources
need_update=0
if [ ! -f "$SRC_LIST" ]; then
	$SUDO tee "$SRC_LIST" >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
	need_update=1
fi
[ ${#missing[@]} -eq 0 ] || need_update=1

if [ $need_update -eq 1 ]; then
	$SUDO apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
	echo "setup: installing ${missing[*]}"
	DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Third-party sources, unpacked into .deps/ (ignored by git).
mkdir -p .deps
fetch_source() {
	local pkg=$1 dir=$2
	if [ ! -d ".deps/$dir" ]; then
		( cd .deps && apt-get source -qq "$pkg" >/dev/null 2>&1 ) || {
			$SUDO apt-get update -qq
			( cd .deps && apt-get source -qq "$pkg" >/dev/null )
		}
		local unpacked
		unpacked=$(find .deps -maxdepth 1 -type d -name "${pkg}-*" | head -n 1)
		[ -n "$unpacked" ] || { echo "setup: could not unpack $pkg" >&2; exit 1; }
		mv "$unpacked" ".deps/$dir"
	fi
}
# Our own patch goes on once; a tree that already carries it is left alone.
apply_patch() {
	local dir=$1 patch=$2
	if ! patch -d ".deps/$dir" -p1 -R --dry-run -s -f < "$patch" >/dev/null 2>&1; then
		patch -d ".deps/$dir" -p1 -s -f < "$patch"
	fi
}

fetch_source lua5.1 lua5.1
apply_patch lua5.1 patches/lua5.1.patch
rm -f .deps/*.tar.* .deps/*.dsc
echo "setup: ready"
