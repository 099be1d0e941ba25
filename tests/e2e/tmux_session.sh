# Shared by the terminal session tests: a private tmux server, a scratch
# folder with the sample files, and polls of the screen. Sourced after
# setting `name`; the test is called as <script> <mirval30 binary> <folder
# with TORUS.BMP, PT1.BMP, MIR1.MAP>.

binary="$(realpath "$1")"
samples="$(realpath "$2")"
command -v tmux >/dev/null || { echo "tmux is needed for this test (tools/prepare.sh installs it)"; exit 1; }

socket="mirval-e2e-$name-$$"
scratch="$(mktemp -d "/tmp/mirval-e2e-$name-XXXXXX")"
tmux_() { tmux -u -L "$socket" "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

cp "$samples/TORUS.BMP" "$samples/PT1.BMP" "$samples/MIR1.MAP" "$scratch/"
cd "$scratch"

# Polls are generous: a sanitizer build on a busy machine may take a while.
timeout_s=${MIRVAL_E2E_TIMEOUT:-120}

screen() { tmux_ capture-pane -p -t e2e; }
keys() { tmux_ send-keys -t e2e "$@"; }

# Each test defines fail(), which shows what it needs to see.
wait_for() {
  local deadline=$((SECONDS + timeout_s))
  until screen | grep -qF -- "$1"; do
    ((SECONDS < deadline)) || fail "\"$1\" did not appear"
    sleep 0.1
  done
}
