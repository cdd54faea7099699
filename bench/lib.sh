# What the benchmark scripts share, sourced by each: the Release build they
# time (build-bench beside the sources) and the helpers that read figures
# from a run's output and summarise them.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-bench"
JOBS="${JOBS:-3}"

# Builds the targets named in Release, without sanitizers or tests; the
# benchmarks are configured in too, so that every script keeps one cache.
build_release () {
	export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$ROOT")}"
	cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXO_SANITIZE=OFF -DVEXO_BUILD_TESTS=OFF \
		-DVEXO_BUILD_BENCH=ON >/dev/null
	cmake --build "$BUILD" -j"$JOBS" --target "$@" >/dev/null
}

# VEXO names the program a script runs: the Release build made here, unless
# the caller named another build (an older one, to compare).
release_vexo () {
	if [ -z "${VEXO:-}" ]; then
		build_release vexo
		VEXO="$BUILD/src/host/vexo"
	fi
}

# The numbers after "key=" in the text, one a line.
field () { sed -n "s|.*$1=\([0-9.]*\).*|\1|p" <<<"$2"; }

# The smaller of two numbers; an empty one is not counted.
fastest () { awk -v a="$1" -v b="$2" 'BEGIN { if ( a == "" || ( b != "" && b + 0 < a + 0 )) print b; else print a }'; }

# The median of the numbers after the first, to as many places as the first
# says: the middle one, or the mean of the middle two for an even count.
median () {
	local places=$1
	shift
	printf "%s\n" "$@" | sort -g | awk -v places="$places" '{ v [ NR ] = $1 } END { if ( NR % 2 ) m = v [ ( NR + 1 ) / 2 ]; else m = ( v [ NR / 2 ] + v [ NR / 2 + 1 ] ) / 2; printf "%.*f", places, m }'
}

# a / b to as many places as the third says, with an "x"; "-" when a or b
# is missing.
ratio () { awk -v a="$1" -v b="$2" -v places="$3" 'BEGIN { if ( a == "" || b == "" ) print "-"; else printf "%.*fx", places, a / b }'; }
