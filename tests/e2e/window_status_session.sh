#!/usr/bin/env bash
# A picture in a real window (a private Xvfb) with the program in a real
# terminal (tmux at 80x25): while the window has the picture, the terminal
# shows the picture's status line in place of the stale mode dialog: its name,
# the palette keys that are live and the keys that end them, and what the keys
# do while an animation runs. Keys typed into the window end them; then the
# menu is back in the terminal and the window is gone.
#
# Usage: window_status_session.sh <mirval30 binary> <folder with TORUS.BMP, PT1.BMP, MIR1.MAP>
set -euo pipefail

name=window
source "$(dirname "$0")/tmux_session.sh"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is needed for this test (tools/prepare.sh installs it)"; exit 1; }
done

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  screen || true
  exit 1
}

# An X server of our own, on a display number it picks itself.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/DISPLAY.TXT" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; cleanup' EXIT
deadline=$((SECONDS + timeout_s))
until [[ -s "$scratch/DISPLAY.TXT" ]]; do
  ((SECONDS < deadline)) || fail "Xvfb did not start"
  sleep 0.1
done
display=":$(head -1 "$scratch/DISPLAY.TXT")"

last_row() { screen | sed -n 25p | sed 's/[[:space:]]*$//'; }
expect_status() {
  local deadline=$((SECONDS + timeout_s))
  until [[ "$(last_row)" == "$1" ]]; do
    ((SECONDS < deadline)) || fail "the status line is \"$(last_row)\", expected \"$1\""
    sleep 0.1
  done
}
wait_for_menu() {
  local deadline=$((SECONDS + timeout_s))
  until screen | grep -qF "CURRENT FILE SETTINGS & HIDING OPTIONS" && [[ "$(screen | head -1)" == "MIRVAL v3.0" ]]; do
    ((SECONDS < deadline)) || fail "the menu did not come back"
    sleep 0.1
  done
}
# The program's window (found by its process id: SDL's title may not match
# after the locale switch).
program_window() {
  local shell pid
  shell="$(tmux_ display -p -t e2e '#{pane_pid}')"
  pid="$(pgrep -P "$shell" -x mirval30 || true)"
  [[ -n "$pid" ]] && DISPLAY="$display" xdotool search --pid "$pid" 2>/dev/null | tail -1
}
type_in_window() {
  local window
  window="$(program_window)" || true
  [[ -n "$window" ]] || fail "no window to type into"
  DISPLAY="$display" xdotool key --window "$window" "$1"
}

# The sanitizer's leak check stays off: the X11 libraries that SDL loads keep
# allocations past their unloading.
tmux_ -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$scratch" \
  "env -u WAYLAND_DISPLAY DISPLAY=$display TERM=screen-256color LANG=C.UTF-8 SDL_AUDIODRIVER=dummy \
   ASAN_OPTIONS=detect_leaks=0 PS1='e2e\$ ' bash --norc --noprofile"
wait_for 'e2e$'
tmux_ send-keys -t e2e -l "'$binary'; echo EXIT-WINDOW=\$?"
keys Enter
wait_for_menu

# --- D, I and the default mode: the depth map in a window. ---------------------
keys d
wait_for "Display File On-Screen:"
keys i
wait_for "<Enter> Default SVGA256"
keys Enter
wait_for "<Enter> Default Mode (d)"
keys Enter
palette_status="TORUS.BMP: palette keys O M R G B H V I 0-8 S C W live; Q/Enter/Esc end them"
expect_status "$palette_status"
screen | grep -qF "SVGA256 Video Drivers" && fail "the mode dialog is still shown"
[[ -n "$(program_window)" ]] || fail "no picture window"

# --- Keys typed into the window: shimmer, a key that stops it, Q. --------------
type_in_window s
expect_status "TORUS.BMP: shimmer: Up faster, Down slower, any other key stops it"
type_in_window x
expect_status "$palette_status"
type_in_window q
wait_for_menu
deadline=$((SECONDS + timeout_s))
while [[ -n "$(program_window)" ]]; do
  ((SECONDS < deadline)) || fail "the window stayed open"
  sleep 0.1
done

keys q
wait_for "EXIT-WINDOW=0"
echo "PASS"
