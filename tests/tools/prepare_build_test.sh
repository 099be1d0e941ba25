#!/usr/bin/env bash
# The build step that run.sh and test.sh share, on a small project of its
# own: a new folder is configured and built with the build tool's progress
# shown; a second run with the same options neither configures nor prints
# anything; a changed option configures the folder again and reaches its
# cache; a failing build fails and says where its output is.
#
# Usage: prepare_build_test.sh <source folder>
set -euo pipefail

source_dir="$(realpath "$1")"
scratch="$(mktemp -d /tmp/mirval-prepare-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*"
  echo "--- what the step printed ---"
  cat "$scratch/err" 2>/dev/null || true
  exit 1
}

# The project: one generated file whose contents follow the option LEVEL;
# LEVEL=BROKEN makes its command fail.
project="$scratch/project"
mkdir -p "$project"
cat >"$project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(prepare_test LANGUAGES NONE)
set(LEVEL "LOW" CACHE STRING "what the made file says")
if(LEVEL STREQUAL "BROKEN")
  set(command false)
else()
  set(command ${CMAKE_COMMAND} -E echo ${LEVEL})
endif()
add_custom_command(OUTPUT made.txt COMMAND ${command} > made.txt COMMENT "Making made.txt")
add_custom_target(made ALL DEPENDS made.txt)
EOF

source "$source_dir/tools/prepare.sh"
mirval_root="$project"
dir="$project/build/release"

# Runs mirval_build with the options given, its messages into $scratch/err.
build() {
  mirval_build "$dir" "$@" 2>"$scratch/err"
}

build -DLEVEL=HIGH -DCMAKE_BUILD_TYPE=Release || fail "the first build failed"
grep -q '^Configuring build/release (a new build folder)' "$scratch/err" || fail "a new folder is not configured"
grep -q '^\[100%\] Making made.txt$' "$scratch/err" || fail "the build's progress is not shown"
[ "$(cat "$dir/made.txt")" = "HIGH" ] || fail "the option did not reach the build"

build -DLEVEL=HIGH -DCMAKE_BUILD_TYPE=Release || fail "the second build failed"
[ ! -s "$scratch/err" ] || fail "a build with nothing to do printed something"

build -DLEVEL=MEDIUM -DCMAKE_BUILD_TYPE=Release || fail "the build with a changed option failed"
grep -q '^Configuring build/release (options changed: LEVEL HIGH -> MEDIUM)' "$scratch/err" ||
  fail "a changed option did not configure the folder again"
[ "$(mirval_cached_value "$dir" LEVEL)" = "MEDIUM" ] || fail "the changed option is not in the cache"
[ "$(cat "$dir/made.txt")" = "MEDIUM" ] || fail "the changed option did not reach the build"

if build -DLEVEL=BROKEN -DCMAKE_BUILD_TYPE=Release; then fail "a failing build reported success"; fi
grep -q 'The build failed; its whole output is in build/release/build.log' "$scratch/err" ||
  fail "a failing build does not say where its output is"
echo "PASS"
