#!/usr/bin/env bash
# Hiding throughput: a W x H 8-bit depth map (default 4000 x 3000) with a
# 100-pixel pattern, hidden through the binary by each algorithm, against the
# plain cost of reading the depth map and writing a file of the output's size
# measured in the same run. Prints megapixels per second, the ratio to the
# plain cost (the median over rounds that pair the two) and the peak memory of
# each run.
#
# Usage: bench/hide_bench.sh [width height [algorithms...]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
width="${1:-4000}"
height="${2:-3000}"
shift $(( $# >= 2 ? 2 : $# ))
algorithms=("$@")
[ ${#algorithms[@]} -gt 0 ] || algorithms=(LTR SYMM RTL LTR-EC SYMM-EC RTL-EC LTR-ECX THIMB THIMB-H)

build="$root/build/bench"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMIRVAL_TESTS=OFF -DMIRVAL_BENCH=ON >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target mirval30 make_bench_inputs plain_copy run_timed >/dev/null

work="$(mktemp -d /tmp/mirval-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
"$build/bench/make_bench_inputs" "$work" "$width" "$height"
cd "$work"
megapixels=$(awk -v w="$width" -v h="$height" 'BEGIN { print w * h / 1e6 }')

# best_of <runs> <command...>: the shortest wall time in seconds and the peak
# resident memory (KB) of that run.
best_of() { "$build/bench/run_timed" "$@"; }

# The machine's speed drifts (other tenants, the page cache writing back
# earlier outputs), so each algorithm is timed in rounds, each round a plain
# read-and-write followed at once by the hiding; the ratio is the median of
# the rounds' ratios, the seconds the best round's.
rounds=9
"$build/bench/run_timed" 3 "$build/bench/plain_copy" DEPTH.BMP COPY.BMP >/dev/null  # warm the cache
printf 'Depth map %sx%s (%s Mpx), pattern 100 px, %s cores, %s rounds\n' \
  "$width" "$height" "$megapixels" "$(nproc)" "$rounds"
printf '%-10s %9s %10s %9s %8s %10s\n' "run" "seconds" "Mpx/s" "plain s" "ratio" "peak KB"
for algorithm in "${algorithms[@]}"; do
  ratios=() plain_best="" best="" memory=""
  for _ in $(seq "$rounds"); do
    read -r plain_seconds _ < <(best_of 1 "$build/bench/plain_copy" DEPTH.BMP COPY.BMP)
    read -r seconds kilobytes < <(best_of 1 "$build/src/core/mirval30" +eBATCH +iDEPTH.BMP +pPATTERN.BMP \
      +oOUT.BMP +mNUL "+a$algorithm")
    ratios+=("$(awk -v a="$seconds" -v b="$plain_seconds" 'BEGIN { print a / b }')")
    if [ -z "$plain_best" ] || awk -v a="$plain_seconds" -v b="$plain_best" 'BEGIN { exit !(a < b) }'; then
      plain_best="$plain_seconds"
    fi
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best="$seconds"
      memory="$kilobytes"
    fi
  done
  median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  printf '%-10s %9.4f %10.1f %9.4f %8.2f %10s\n' "$algorithm" "$best" \
    "$(awk -v m="$megapixels" -v s="$best" 'BEGIN { print m / s }')" "$plain_best" "$median" "$memory"
done
