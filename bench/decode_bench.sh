#!/usr/bin/env bash
# Decoding throughput: the W x H stereogram of the hiding benchmark (default
# 4000 x 3000: domes of depth 0..60 hidden with a 100-pixel random-dot pattern,
# coloured with the sample colour map) decoded into a depth map, against the
# plain cost of reading the stereogram and writing a file of the same size
# measured in the same run. Prints megapixels per second, the ratio to the
# plain cost (the median over rounds that pair the two), the peak memory and
# the decoder's summary line, for each algorithm the stereogram is made with.
#
# Usage: bench/decode_bench.sh [width height [algorithms...]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
width="${1:-4000}"
height="${2:-3000}"
shift $(( $# >= 2 ? 2 : $# ))
algorithms=("$@")
[ ${#algorithms[@]} -gt 0 ] || algorithms=(LTR)

build="$root/build/bench"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMIRVAL_TESTS=OFF -DMIRVAL_BENCH=ON >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target mirval30 samples make_bench_inputs plain_copy run_timed decode_file \
  >/dev/null

work="$(mktemp -d /tmp/mirval-decode-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
"$build/bench/make_bench_inputs" "$work" "$width" "$height"
cp "$build/samples/MIR1.MAP" "$work/"
cd "$work"
megapixels=$(awk -v w="$width" -v h="$height" 'BEGIN { print w * h / 1e6 }')

# As in hide_bench.sh: rounds pair the plain read-and-write with the decode,
# the ratio is the median of the rounds' ratios, the seconds the best round's.
rounds=9
printf 'Stereogram %sx%s (%s Mpx), pattern 100 px, %s cores, %s rounds\n' \
  "$width" "$height" "$megapixels" "$(nproc)" "$rounds"
printf '%-10s %9s %10s %9s %8s %10s  %s\n' "made with" "seconds" "Mpx/s" "plain s" "ratio" "peak KB" "decoded"
for algorithm in "${algorithms[@]}"; do
  "$build/src/core/mirval30" +eBATCH +iDEPTH.BMP +pPATTERN.BMP +oHIDDEN.BMP +mMIR1.MAP "+a$algorithm" >/dev/null
  "$build/bench/run_timed" 2 "$build/bench/plain_copy" HIDDEN.BMP COPY.BMP >/dev/null  # warm the cache
  summary="$("$build/bench/decode_file" HIDDEN.BMP DECODED.BMP)"
  ratios=() plain_best="" best="" memory=""
  for _ in $(seq "$rounds"); do
    read -r plain_seconds _ < <("$build/bench/run_timed" 1 "$build/bench/plain_copy" HIDDEN.BMP COPY.BMP)
    read -r seconds kilobytes < <("$build/bench/run_timed" 1 "$build/bench/decode_file" HIDDEN.BMP DECODED.BMP)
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
  printf '%-10s %9.4f %10.1f %9.4f %8.2f %10s  %s\n' "$algorithm" "$best" \
    "$(awk -v m="$megapixels" -v s="$best" 'BEGIN { print m / s }')" "$plain_best" "$median" "$memory" "$summary"
done
