#!/usr/bin/env bash
# Installs what is missing, builds a Release build, prepares demo/ with the
# sample files and the manual, and runs the program there with the options
# given.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/tools/prepare.sh"

release="$mirval_root/build/release"
binary="$release/src/core/mirval30"
before="$(stat -c %Y "$binary" 2>/dev/null || echo none)"
mirval_install "${mirval_build_packages[@]}"
mirval_build "$release" -DCMAKE_BUILD_TYPE=Release -DMIRVAL_SANITIZE=OFF -DMIRVAL_TESTS=OFF -DMIRVAL_BENCH=OFF

mkdir -p "$mirval_root/demo"
# The demo folder is the user's: samples and manual are copied only where missing.
for sample in TORUS.BMP PT1.BMP MIR1.MAP; do
  [ -e "$mirval_root/demo/$sample" ] || cp "$release/samples/$sample" "$mirval_root/demo/"
done
[ -e "$mirval_root/demo/MIRVAL.DOC" ] || cp "$mirval_root/docs/MIRVAL.DOC" "$mirval_root/demo/"

# Said once, after a build that made the program.
if [ "$(stat -c %Y "$binary")" != "$before" ]; then
  echo "The program: ${binary#"$mirval_root"/} (the manual: demo/MIRVAL.DOC)" >&2
fi
cd "$mirval_root/demo"
exec "$binary" "$@"
