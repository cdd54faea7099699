#!/usr/bin/env bash
# The engine's Lua against Lua 5.1.5 as Debian ships it, on the string work a
# game does: builds two interpreters from .deps/lua5.1 with the Release
# build's flags, the engine's (the sources as patches/lua5.1.patch leaves
# them: one growing buffer for long strings, a word-at-a-time hash of every
# byte from a seed, the interrupt) and the stock one (the same sources with
# the patch taken off: Lua 5.1.5's own hash of at most 32 bytes of a string,
# its buffer of 8 KB pieces merged as it goes), runs each workload of
# bench/lua-strings/workloads.lua with one then the other, pinned to the
# same core, REPEAT (5) times, and prints the fastest time of each, their
# ratio and the goal it is held to. Then the Lua dispatch ratios
# (bench_lua_dispatch) and the colliding JSON keys (bench_parsers'
# BM_JsonDecodeKeys) of the Release build.
# Run by hand from anywhere: bash bench/lua_strings.sh
# ENGINE_SRC=dir times another tree's engine sources (an older patch's, for a
# figure from before a change); CPU=n picks the core (2 by default).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
REPEAT="${REPEAT:-5}"
CPU="${CPU:-2}"
ENGINE_SRC="${ENGINE_SRC:-$ROOT/.deps/lua5.1/src}"
[ -f "$ENGINE_SRC/lua.h" ] || { echo "lua_strings.sh: no Lua sources in $ENGINE_SRC (run scripts/setup.sh)" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# The stock sources: the engine's tree with the project's patch reversed.
cp -a "$ROOT/.deps/lua5.1" "$WORK/stock"
patch -d "$WORK/stock" -p1 -R -s -f < "$ROOT/patches/lua5.1.patch" >/dev/null

# Debian's luaconf.h names the multiarch folder through a header the build makes.
mkdir -p "$WORK/include"
echo "#define DEB_HOST_MULTIARCH \"$(gcc -print-multiarch)\"" > "$WORK/include/lua5.1-deb-multiarch.h"

# The flags the Release build gives Lua (cmake/Lua.cmake, CMakeLists.txt).
FLAGS=(-O3 -DNDEBUG -fno-semantic-interposition -flto=auto -DLUA_USE_POSIX)
build_lua () {
	local src=$1 out=$2
	local files=()
	for file in "$src"/*.c; do
		case "$(basename "$file")" in luac.c|print.c) ;; *) files+=("$file") ;; esac
	done
	"${CC:-cc}" "${FLAGS[@]}" -I"$WORK/include" -I"$src" -o "$out" "${files[@]}" -lm
}
build_lua "$ENGINE_SRC" "$WORK/lua-engine"
build_lua "$WORK/stock/src" "$WORK/lua-stock"

WORKLOADS="$ROOT/bench/lua-strings/workloads.lua"
DATA="$WORK/64mb.bin"
"$WORK/lua-stock" "$WORKLOADS" write "$DATA"

run_once () { taskset -c "$CPU" "$1" "$WORKLOADS" "$2" "$DATA"; }

printf "%-48s %12s %12s %8s %8s\n" "work" "engine ms" "stock ms" "ratio" "goal"
# workload, goal (engine / stock at most), label
while read -r name goal label; do
	engine=""
	stock=""
	for _ in $(seq "$REPEAT"); do
		engine="$(fastest "$engine" "$(field each_ms "$(run_once "$WORK/lua-engine" "$name")")")"
		stock="$(fastest "$stock" "$(field each_ms "$(run_once "$WORK/lua-stock" "$name")")")"
	done
	met="$(awk -v a="$engine" -v b="$stock" -v g="$goal" 'BEGIN { print ( a / b <= g ) ? "met" : "MISSED" }')"
	printf "%-48s %12.4f %12.4f %8s %8s %s\n" "$label" "$engine" "$stock" "$(ratio "$engine" "$stock" 3)" "<=${goal}x" "$met"
done <<'WORK'
concat64k 1.3 table.concat of 1 KB pieces to 64 KB (per string)
concat1m 1.3 table.concat of 1 KB pieces to 1 MB (per string)
rep1m 1.3 string.rep to 1 MB (per string)
rep16m 1.3 string.rep to 16 MB (per string)
rep64m 1.3 string.rep to 64 MB
reada64m 1.3 io.open(f):read("*a") of 64 MB
append1m 1.3 s = s .. piece (64 KB) up to 1 MB (per string)
append16m 1.3 s = s .. piece (64 KB) up to 16 MB
double64m 1.3 s = s .. s up to 64 MB
shortkeys 1.05 1,000,000 distinct 6-byte keys set in a table
strings40 1.05 1,000,000 distinct 40-byte strings
prefixkeys 0.5 100,000 64-byte keys sharing 56 bytes, set and read
vmloop 1.05 4,000,000 field reads in a plain VM loop
WORK

# The engine's own programs, from the Release build of the benchmarks.
build_release bench_lua_dispatch bench_parsers
checked=""
colon=""
for _ in $(seq "$REPEAT"); do
	out="$(taskset -c "$CPU" "$BUILD/bench/bench_lua_dispatch" --benchmark_filter='Ratio' 2>/dev/null)"
	checked="$(fastest "$checked" "$(field checked_ratio "$(grep '^CheckedRatio' <<<"$out")")")"
	colon="$(fastest "$colon" "$(field colon_ratio "$(grep '^ColonRatio' <<<"$out")")")"
done
keys="$(taskset -c "$CPU" "$BUILD/bench/bench_parsers" --benchmark_filter='BM_JsonDecodeKeys' 2>/dev/null)"
echo
echo "bench_lua_dispatch, fastest of $REPEAT runs' ratios: checked call ${checked}x a bare call (goal <=1.15x), colon call ${colon}x (goal <=1.12x)"
echo "BM_JsonDecodeKeys: colliding keys $(field skipped_ms "$keys") ms, spread ones $(field spread_ms "$keys") ms, $(field ratio "$keys")x (goal <=1.5x)"
