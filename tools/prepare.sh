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
mirval_test_packages=(libgtest-dev tmux xvfb xauth xdotool imagemagick)

# mirval_build <build directory> [cmake options...]: configures once, builds.
mirval_build() {
  local dir="$1"
  shift
  mkdir -p "$dir"
  local log="$dir/build.log"
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$mirval_root" -B "$dir" "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
  fi
  echo "Building in ${dir#"$mirval_root"/} ..." >&2
  cmake --build "$dir" -j "$(nproc)" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
}
