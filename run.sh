#!/usr/bin/env bash
# Installs what is missing, builds a Release build, prepares demo/ with the
# sample files and runs the program there with the options given.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/tools/prepare.sh"

mirval_install "${mirval_build_packages[@]}"
mirval_build "$mirval_root/build/release" -DCMAKE_BUILD_TYPE=Release -DMIRVAL_TESTS=OFF -DMIRVAL_BENCH=OFF

mkdir -p "$mirval_root/demo"
for sample in TORUS.BMP PT1.BMP MIR1.MAP; do
  # The demo folder is the user's: samples are copied only where missing.
  [ -e "$mirval_root/demo/$sample" ] || cp "$mirval_root/build/release/samples/$sample" "$mirval_root/demo/"
done
cd "$mirval_root/demo"
exec "$mirval_root/build/release/src/core/mirval30" "$@"
