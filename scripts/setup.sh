#!/usr/bin/env bash
# One-time (and idempotent) machine set-up: Debian packages and the patched
# third-party sources the build compiles itself. Safe to run again; a second
# run only checks what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
	build-essential patch cmake ninja-build ccache pkg-config clang dpkg-dev
	libgtest-dev libgmock-dev libbenchmark-dev
	zlib1g-dev libpng-dev libjpeg62-turbo-dev libfreetype-dev fonts-dejavu-core
	libcurl4-openssl-dev libssl-dev libtinyxml-dev libjansson-dev
	libogg-dev libvorbis-dev libsndfile1-dev libsamplerate0-dev
	lua-socket-dev lua-sql-sqlite3-dev libsqlite3-dev
	libsdl2-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libxcb1-dev
	libnotify-dev zenity
	libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
	gstreamer1.0-plugins-bad
	gstreamer1.0-libav gstreamer1.0-x gstreamer1.0-tools
	libwebkit2gtk-4.1-dev xvfb
	libclang-rt-14-dev
	uuid-dev
	xvfb xdotool
	# The benchmarks' peer engine, and GNU time for their peak memory.
	love time
	python3
	sox
)

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

missing=()
for p in "${PACKAGES[@]}"; do
	dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Debian's source archive, for the packages we build with our own patch: the
# machine's own Debian entries (same URIs, suites of this release, components
# and keys) as deb-src, so the sources come from whichever mirror it uses.
# "setup.sh --deb-src" only prints the entry; VEXO_APT_DIR and VEXO_RELEASE
# stand in for /etc/apt and the release's codename when it is tested.
apt_dir=${VEXO_APT_DIR:-/etc/apt}
SRC_LIST=$apt_dir/sources.list.d/vexo-deb-src.sources
release=${VEXO_RELEASE:-$(. /etc/os-release && echo "${VERSION_CODENAME:-}")}
[ -n "$release" ] || { echo "setup: cannot tell this Debian release's codename" >&2; exit 1; }
derive_sources() {
	local files=()
	[ -f "$apt_dir/sources.list" ] && files+=("$apt_dir/sources.list")
	for f in "$apt_dir"/sources.list.d/*.list "$apt_dir"/sources.list.d/*.sources; do
		[ -f "$f" ] && [ "$f" != "$SRC_LIST" ] && files+=("$f")
	done
	[ ${#files[@]} -gt 0 ] || return 0
	awk -v release="$release" '
		function ours ( suite ) { return suite == release || index ( suite, release "-" ) == 1 }
		function emit ( uris, suites, comps, key,    n, list, i, kept ) {
			n = split ( suites, list, /[ \t]+/ )
			kept = ""
			for ( i = 1; i <= n; i++ ) if ( list [ i ] != "" && ours ( list [ i ])) kept = kept ( kept == "" ? "" : " " ) list [ i ]
			if ( kept == "" || uris == "" ) return
			printf "%sTypes: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", ( printed++ ? "\n" : "" ), uris, kept, comps
			if ( key != "" ) printf "Signed-By: %s\n", key
		}
		function flush () {
			if ( types ~ /(^|[ \t])deb([ \t]|$)/ ) emit ( uris, suites, comps, key )
			types = uris = suites = comps = key = ""; field = ""
		}
		FNR == 1 { flush () }
		FILENAME ~ /\.sources$/ {
			if ( $0 ~ /^[ \t]*#/ ) next
			if ( $0 ~ /^[ \t]*$/ ) { flush (); next }
			if ( $0 ~ /^[ \t]/ ) { if ( field == "signed-by" ) key = key "\n" $0; next }
			name = tolower ( substr ( $0, 1, index ( $0, ":" ) - 1 )); value = substr ( $0, index ( $0, ":" ) + 1 )
			gsub ( /^[ \t]+|[ \t]+$/, "", value ); field = name
			if ( name == "types" ) types = value
			else if ( name == "uris" ) uris = value
			else if ( name == "suites" ) suites = value
			else if ( name == "components" ) comps = value
			else if ( name == "signed-by" ) key = value
			next
		}
		/^[ \t]*deb[ \t]/ {
			line = $0; sub ( /^[ \t]*deb[ \t]+/, "", line ); opts = ""
			if ( line ~ /^\[/ ) { opts = substr ( line, 2, index ( line, "]" ) - 2 ); line = substr ( line, index ( line, "]" ) + 1 ) }
			n = split ( line, words, /[ \t]+/ ); first = ( words [ 1 ] == "" ) ? 2 : 1
			comps = ""; for ( i = first + 2; i <= n; i++ ) comps = comps ( comps == "" ? "" : " " ) words [ i ]
			key = ""; if ( match ( opts, /signed-by=[^ \t]+/ )) key = substr ( opts, RSTART + 10, RLENGTH - 10 )
			emit ( words [ first ], words [ first + 1 ], comps, key ); key = ""
		}
		END { flush () }
	' "${files[@]}"
}
sources=$(derive_sources)
[ -n "$sources" ] || { echo "setup: no Debian ($release) entry among the machine's apt sources" >&2; exit 1; }
if [ "${1:-}" = "--deb-src" ]; then
	printf '%s\n' "$sources"
	exit 0
fi
need_update=0
if [ ! -f "$SRC_LIST" ] || [ "$(cat "$SRC_LIST")" != "$sources" ]; then
	printf '%s\n' "$sources" | $SUDO tee "$SRC_LIST" >/dev/null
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
# Our own patch goes on once; a tree that already carries it is left alone,
# and one that carries an earlier version of it is unpacked afresh.
apply_patch() {
	local pkg=$1 dir=$2 patch=$3
	if patch -d ".deps/$dir" -p1 -R --dry-run -s -f < "$patch" >/dev/null 2>&1; then
		return
	fi
	if ! patch -d ".deps/$dir" -p1 --dry-run -s -f < "$patch" >/dev/null 2>&1; then
		echo "setup: .deps/$dir carries another patch, unpacking it again"
		rm -rf ".deps/$dir"
		fetch_source "$pkg" "$dir"
	fi
	patch -d ".deps/$dir" -p1 -s -f < "$patch"
}

fetch_source lua5.1 lua5.1
apply_patch lua5.1 lua5.1 patches/lua5.1.patch
fetch_source box2d box2d
apply_patch box2d box2d patches/box2d.patch
rm -f .deps/*.tar.* .deps/*.dsc
echo "setup: ready"
