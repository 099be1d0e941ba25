# Shared set-up of run.sh and test.sh: installs missing Debian packages and
# builds. Sourced, not run.

mirval_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Installs the packages of the arguments that are not installed yet.
mirval_install() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "Please install as root: apt-get install ${missing[*]}" >&2
      return 1
    fi
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq \
    --no-install-recommends "${missing[@]}"
}

mirval_build_packages=(g++ make cmake pkg-config libncurses-dev libsdl2-dev)
mirval_test_packages=(libgtest-dev tmux xvfb xauth xdotool imagemagick man-db)

# The value of NAME in the cache of build folder $1, or nothing.
mirval_cached_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt" 2>/dev/null | head -n 1
}

# Why build folder $1 must be configured with the options that follow, or
# nothing when it is configured with them already: every -DNAME=VALUE given
# must hold in its cache.
mirval_configure_reason() {
  local dir="$1"
  shift
  if [ ! -f "$dir/CMakeCache.txt" ] || { [ ! -f "$dir/Makefile" ] && [ ! -f "$dir/build.ninja" ]; }; then
    echo "a new build folder"
    return
  fi
  local option name value cached changed=()
  for option in "$@"; do
    case "$option" in
      -D*=*)
        name="${option#-D}"
        name="${name%%=*}"
        name="${name%%:*}"
        value="${option#*=}"
        cached="$(mirval_cached_value "$dir" "$name")"
        [ "$cached" = "$value" ] || changed+=("$name ${cached:-(unset)} -> $value")
        ;;
    esac
  done
  if [ ${#changed[@]} -gt 0 ]; then
    local text="options changed:" change
    for change in "${changed[@]}"; do text+=" $change;"; done
    echo "${text%;}"
  fi
}

# mirval_build <build directory> [cmake options...]: configures when the
# folder is new or its options differ from those given, then builds. The
# build tool's progress lines are shown; a build with nothing to do shows
# nothing. The whole output is kept in <build directory>/build.log.
mirval_build() {
  local dir="$1"
  shift
  mkdir -p "$dir"
  local log="$dir/build.log"
  local shown="${dir#"$mirval_root"/}"
  local reason
  reason="$(mirval_configure_reason "$dir" "$@")"
  if [ -n "$reason" ]; then
    echo "Configuring $shown ($reason) ..." >&2
    cmake -S "$mirval_root" -B "$dir" "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
  fi
  # Lines of targets that were already up to date say nothing new.
  local -
  set -o pipefail
  if ! cmake --build "$dir" -j "$(nproc)" 2>&1 | tee "$log" |
    { grep --line-buffered -v -e '^\[ *[0-9]*%\] Built target ' \
      -e '^Consolidate compiler generated dependencies' >&2 || true; }; then
    echo "The build failed; its whole output is in $shown/build.log" >&2
    return 1
  fi
}
