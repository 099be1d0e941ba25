#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite.
set -euo pipefail
source "$(cd "$(dirname "$0")" && pwd)/tools/prepare.sh"

mirval_install "${mirval_build_packages[@]}" "${mirval_test_packages[@]}"
mirval_build "$mirval_root/build/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRVAL_SANITIZE=ON -DMIRVAL_TESTS=ON \
  -DMIRVAL_BENCH=OFF
cd "$mirval_root/build/sanitize"
ctest --output-on-failure --timeout 900 -j "$(nproc)"
