#!/usr/bin/env bash
# The real binary in a real terminal: tmux at 80x25 runs a whole menu session
# from start to quit (settings changed with Z, R, A, V, B and C, a missing
# file reported, an output named with C O, a hide with H), then checks that
# the terminal is back to normal; then the other ways out (Ctrl-C, Esc) and a
# terminal smaller than the screen, shown in pages.
#
# Usage: menu_session.sh <mirval30 binary> <folder with TORUS.BMP, PT1.BMP, MIR1.MAP>
set -euo pipefail

name=menu
source "$(dirname "$0")/tmux_session.sh"
cp "$samples/PT1.BMP" "$scratch/PT2.BMP"
esc=$'\e'

screen_sgr() { tmux_ capture-pane -p -e -t e2e; }
row() { screen | sed -n "${1}p" | sed 's/[[:space:]]*$//'; }
# The background is black throughout; its code is left out of the comparisons.
row_sgr() { screen_sgr | sed -n "${1}p" | sed "s/${esc}\[40m//g"; }
line() { tmux_ send-keys -t e2e -l "$1"; tmux_ send-keys -t e2e Enter; }

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  screen || true
  echo "--- screen with SGR codes ---"
  screen_sgr | cat -v || true
  exit 1
}

wait_gone() {
  local deadline=$((SECONDS + timeout_s))
  while screen | grep -qF -- "$1"; do
    ((SECONDS < deadline)) || fail "\"$1\" did not go"
    sleep 0.1
  done
}

# A row is checked until it matches: the terminal may show a screen that is
# still being drawn.
expect_row() {
  local deadline=$((SECONDS + timeout_s))
  local actual
  until actual="$(row "$1")"; [[ "$actual" == "$2" ]]; do
    ((SECONDS < deadline)) || fail "row $1 is \"$actual\", expected \"$2\""
    sleep 0.1
  done
}

# The row, with its SGR codes, comes to contain the text (a colour, then text).
expect_sgr() {
  local deadline=$((SECONDS + timeout_s))
  until row_sgr "$1" | grep -qF -- "$2"; do
    ((SECONDS < deadline)) || fail "row $1 lacks $(printf '%q' "$2")"
    sleep 0.1
  done
}

# The menu is drawn afresh: its rows are there and row 5 (where the hiding
# counts its rows) is empty.
wait_for_menu() {
  local deadline=$((SECONDS + timeout_s))
  until screen | grep -qF "CURRENT FILE SETTINGS & HIDING OPTIONS" && [[ -z "$(row 5)" ]] &&
      [[ "$(row 1)" == "MIRVAL v3.0" ]]; do
    ((SECONDS < deadline)) || fail "the menu did not come back"
    sleep 0.1
  done
}

u32_at() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }

tmux_ -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$scratch" \
  "env TERM=screen-256color LANG=C.UTF-8 PS1='e2e\$ ' bash --norc --noprofile"
wait_for 'e2e$'
line "stty -g > stty.before"
line "'$binary'; echo EXIT-MENU=\$?"

# --- The menu as it starts: rows, colours. -----------------------------------
wait_for_menu
box="$(printf '─%.0s' {1..80})"
expect_row 1 "MIRVAL v3.0"
expect_row 2 "MIRVAL AutoStereogram"
expect_row 3 "$box"
expect_row 4 "See the file MIRVAL.DOC for more information"
expect_row 6 "(H)ide: Input w/ Pattern --> Output"
expect_row 8 "FILE OPTIONS                     PALETTE OPTIONS (when image displayed/hidden)"
expect_row 17 "                                 (I)nverse current palette"
expect_row 19 "CURRENT FILE SETTINGS & HIDING OPTIONS   (B)eep Toggle: ON"
expect_row 20 "Input: TORUS.BMP                         (Z)-Scale Multiplier: 1.000"
pattern_row="$(row 21)"
[[ "$pattern_row" =~ ^"Pattern: PT1.BMP                         (R)epeat Scale: "([0-9]+)$ ]] ||
  fail "row 21 is \"$pattern_row\""
pattern_width="${BASH_REMATCH[1]}"
expect_row 22 "Output: HIDDEN.BMP                       (A)lgo/Symmetry: LTR"
expect_row 23 "Color Map: MIR1.MAP                      (V)iew Style: NORMAL"
[[ "$(row 24)" =~ ^"Free Disk Space: "[0-9]+" KB -- " ]] || fail "row 24 is \"$(row 24)\""
expect_sgr 1 "${esc}[94mMIRVAL v3.0"             # light blue banner
expect_sgr 6 "${esc}[95m(H)${esc}[97mide:"        # light magenta key, white text
expect_sgr 20 "Input: ${esc}[93mTORUS.BMP${esc}[97m" # yellow value
expect_sgr 19 "${esc}[93mON"

# --- Settings dialogs. ---------------------------------------------------------
keys z
wait_for "Set Z-Scale (0..20):"
expect_row 11 "Current Z-Scale Setting: 1.000"
line "2.5"
wait_for_menu
expect_row 20 "Input: TORUS.BMP                         (Z)-Scale Multiplier: 2.500"

keys r
wait_for "Set Repeat Scale (10..$pattern_width):"
line "64"
repeat=$((64 < pattern_width ? 64 : pattern_width))
wait_for "(R)epeat Scale: $repeat"

keys a
wait_for "Set New Algorithm (Default is LTR):"
keys 2
wait_for "(A)lgo/Symmetry: SYMM-EC"

keys v
wait_for "Set New Hidden View Style (Default is NORMAL):"
keys i
wait_for "(V)iew Style: INVERT"

keys b
wait_for "(B)eep Toggle: OFF"

# --- The pattern unset through the chooser, then the missing-file message. ----
keys c
wait_for "Select a file:"
keys p
wait_for "Choose File - Up,Down,Pg Up,Pg Down  -  (W) to write name"
expect_row 2 "             PT1.BMP             PT2.BMP"
expect_sgr 1 "${esc}[94mChoose File"
expect_sgr 2 "${esc}[93m             PT1.BMP"  # the selection in yellow
keys Escape
wait_for "NUL is not a BMP File"
keys k
wait_for_menu
expect_row 21 "Pattern: NUL-->Need to Generate/Change   (R)epeat Scale: 0"
expect_sgr 21 "${esc}[93mNUL${esc}[91m-->Need to Generate/Change"  # light red note

keys h
wait_for "Necessary File Missing -- Check CURRENT FILE SETTINGS"
expect_row 25 "Necessary File Missing -- Check CURRENT FILE SETTINGS"
row_sgr 25 | grep -qF "${esc}[5m" || fail "the missing-file message does not blink"
expect_sgr 25 "${esc}[91mNecessary"
keys k
wait_gone "Necessary File Missing"
wait_for_menu

# --- A pattern chosen with the cursor keys, the output named. -----------------
keys c
wait_for "Select a file:"
keys p
wait_for "Choose File - Up,Down"
expect_row 2 "             PT1.BMP             PT2.BMP"
keys Right
expect_sgr 2 "${esc}[93m             PT2.BMP"
keys Left
expect_sgr 2 "${esc}[93m             PT1.BMP"
keys NPage  # on the last page: its last entry
expect_sgr 2 "${esc}[93m             PT2.BMP"
keys Enter
wait_for "Pattern: PT2.BMP"
wait_for "(R)epeat Scale: $pattern_width"

keys c
wait_for "Select a file:"
keys o
wait_for "Current Output: HIDDEN.BMP"
line "e2e.bmp"
wait_for "Output: E2E.BMP"

# --- Hiding into E2E.BMP. -------------------------------------------------------
width="$(u32_at TORUS.BMP 18)"
height="$(u32_at TORUS.BMP 22)"
expected_size=$((54 + 1024 + (width + 3) / 4 * 4 * height))
keys h
deadline=$((SECONDS + timeout_s))
answered_display=0
# The new file is written beside, under a hidden name, and becomes E2E.BMP
# when the palette commands end.
until [[ -n "$(find . -maxdepth 1 -name '.E2E.BMP.*' -size "${expected_size}c")" ]]; do
  ((SECONDS < deadline)) || fail "E2E.BMP was not made (expected $expected_size bytes)"
  # Should the hide ask for a screen first, the text display keeps it in the terminal.
  if ((answered_display == 0)) && screen | grep -qF "Best Display - Select as desired"; then
    keys t
    answered_display=1
  fi
  sleep 0.2
done
if ((answered_display == 1)); then
  # The 50-row text display in a 25-row terminal: every page is seen before a
  # key reaches the palette commands.
  wait_for "Rows 1-24 of 50. Any key: rows 25-48."
  keys Space
  wait_for "Rows 25-48 of 50. Any key: rows 27-50."
  keys Space
  wait_for "Rows 27-50 of 50. PgUp: rows above."
fi
keys q  # leaves the palette commands that follow the hiding
wait_for_menu
expect_row 22 "Output: E2E.BMP                          (A)lgo/Symmetry: SYMM-EC"
[[ "$(stat -c %s E2E.BMP)" == "$expected_size" ]] || fail "E2E.BMP is not $expected_size bytes"
[[ "$(head -c 2 E2E.BMP)" == "BM" ]] || fail "E2E.BMP is no BMP file"
[[ "$(u32_at E2E.BMP 18)" == "$width" && "$(u32_at E2E.BMP 22)" == "$height" ]] ||
  fail "E2E.BMP is not as large as the depth map"

# --- Quit; the terminal is as it was. ------------------------------------------
keys q
wait_for "EXIT-MENU=0"
screen | grep -qxF "Back in the System..." || fail "no closing line in the normal screen"
screen | grep -qF "stty -g > stty.before" || fail "the screen before the program is not back"
line "stty -g > stty.after; cmp -s stty.before stty.after && echo TTY-SAME || echo TTY-CHANGED"
# Wait for the answer on a line of its own: the typed command holds the words too.
wait_for_line() {
  local deadline=$((SECONDS + 30))
  until screen | grep -qxE "$1"; do
    [ $SECONDS -lt $deadline ] || fail "timed out waiting for a line matching: $1"
    sleep 0.2
  done
}
wait_for_line "TTY-(SAME|CHANGED)"
screen | grep -qxF "TTY-SAME" || fail "the terminal modes differ after the program"
line "echo typed-\$((6 * 7))"
wait_for "typed-42"

# --- Ctrl-C and Esc quit from the menu. ------------------------------------------
for quit_key in C-c Escape; do
  line "clear; '$binary'; echo EXIT-$quit_key=\$?"
  wait_for_menu
  keys "$quit_key"
  wait_for "EXIT-$quit_key=0"
  screen | grep -qxF "Back in the System..." || fail "no closing line after $quit_key"
done

# --- A terminal smaller than 80x25 shows the menu in pages, top first, and the --
# columns that fit; a resize to 80x25 shows it whole, and the key goes through.
tmux_ resize-window -t e2e -x 60 -y 20
line "clear; '$binary'; echo EXIT-SMALL=\$?"
wait_for "Rows 1-19 of 24, columns 1-60 of 80. Any key: rows 6-24."
[[ "$(row 1)" == "MIRVAL v3.0" ]] || fail "the first page does not start at the top"
screen | grep -qxF "CURRENT FILE SETTINGS & HIDING OPTIONS   (B)eep Toggle: ON" ||
  fail "the rows that fit are not shown whole"
keys q
wait_for "Rows 6-24 of 24, columns 1-60 of 80. PgUp: rows above."
screen | grep -qF "Free Disk Space: " || fail "the last page lacks the last row"
tmux_ resize-window -t e2e -x 80 -y 25
expect_row 1 "MIRVAL v3.0"
wait_gone "Rows "
deadline=$((SECONDS + timeout_s))
until [[ "$(row 24)" == "Free Disk Space: "* ]]; do
  ((SECONDS < deadline)) || fail "row 24 is not the last row of the menu"
  sleep 0.1
done
keys q
wait_for "EXIT-SMALL=0"
line "stty -g > stty.after; cmp -s stty.before stty.after && echo TTY2-SAME || echo TTY2-CHANGED"
wait_for_line "TTY2-(SAME|CHANGED)"
screen | grep -qxF "TTY2-SAME" || fail "the terminal modes differ after the small-terminal run"

echo "PASS"
