#!/usr/bin/env bash
# The program as an installation gives it to a user: `cmake --install` into a
# scratch prefix puts the binary, the manual and the manual page in place;
# the manual page lists every option and exit code and leads to the manual;
# the manual is plain ASCII text of at most 79 columns; and the installed
# binary answers --version, and --help in a real terminal (tmux) without
# waiting for a key or taking over the screen.
#
# Usage: install_session.sh <build folder> <source folder>
set -euo pipefail

build="$(realpath "$1")"
source_dir="$(realpath "$2")"
scratch="$(mktemp -d /tmp/mirval-install-XXXXXX)"
socket="mirval-install-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "cmake --install failed"; }

binary="$prefix/bin/mirval30"
doc="$prefix/share/doc/mirval30/MIRVAL.DOC"
page="$prefix/share/man/man1/mirval30.1"
[ -x "$binary" ] || fail "no executable $binary"
cmp -s "$doc" "$source_dir/docs/MIRVAL.DOC" || fail "$doc is not the manual of the source"
[ -f "$page" ] || fail "no manual page $page"

# The manual: plain ASCII, lines of at most 79 characters.
if LC_ALL=C grep -n '[^ -~]' "$doc"; then fail "MIRVAL.DOC holds characters other than printable ASCII"; fi
if awk 'length > 79 { print FNR ": " $0; found = 1 } END { exit !found }' "$doc"; then
  fail "MIRVAL.DOC has lines longer than 79 characters"
fi

# The manual page renders without warnings and names every option, the exit
# codes and the manual.
rendered="$(MANWIDTH=80 man --warnings -l "$page" 2>"$scratch/man.err" | tr -s " ")"  # justified: blanks squeezed
[ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err"; fail "the manual page renders with warnings"; }
for wanted in "mirval30 - make single-image stereograms" "+emode" "+ifile" "+pfile" "+cfile, +mfile" "+ofile" \
  "+znumber" "+aname" "+vstyle" "--help" "--version" "EXIT STATUS" "Runtime error N at PLACE" "203" "130" \
  "128+signal" "share/doc/mirval30/MIRVAL.DOC"; do
  grep -qF -- "$wanted" <<<"$rendered" || { echo "$rendered"; fail "the manual page lacks \"$wanted\""; }
done

# --version on a pipe.
version="$("$binary" --version)" || fail "--version ended with $?"
[ "$version" = "MIRVAL 3.0" ] || fail "--version printed \"$version\""

# --help in a real terminal: it ends by itself with 0, and its text stays on
# the terminal's normal screen (a full-screen run would leave nothing).
command -v tmux >/dev/null || fail "tmux is needed for this test (tools/prepare.sh installs it)"
tmux -f /dev/null -L "$socket" new-session -d -s help -x 80 -y 50 \
  "cd '$scratch' && '$binary' --help; echo \"EXIT=\$?\"; sleep 600"
deadline=$((SECONDS + 120))
until tmux -L "$socket" capture-pane -p -t help | grep -q '^EXIT='; do
  ((SECONDS < deadline)) || { tmux -L "$socket" capture-pane -p -t help; fail "--help did not end by itself"; }
  sleep 0.1
done
pane="$(tmux -L "$socket" capture-pane -p -t help)"
grep -qx 'EXIT=0' <<<"$pane" || { echo "$pane"; fail "--help did not exit with 0"; }
grep -qx 'Usage: mirval30 \[Option(s)\]' <<<"$pane" || { echo "$pane"; fail "--help left no usage on the screen"; }
echo "PASS"
