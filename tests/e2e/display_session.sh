#!/usr/bin/env bash
# A picture shown from the menu in a real terminal: tmux at 80x25 without a
# display, so the picture appears as the terminal preview. D, I, the mode
# dialog, the picture with its status as the caption, the palette commands R
# and H seen in the preview's colours, Q, and the menu is back.
#
# Usage: display_session.sh <mirval30 binary> <folder with TORUS.BMP, PT1.BMP, MIR1.MAP>
set -euo pipefail

name=display
source "$(dirname "$0")/tmux_session.sh"

# The 24-bit colours on the screen, one "red green blue" per line.
colours() { tmux_ capture-pane -p -e -t e2e | grep -o '[34]8;2;[0-9]*;[0-9]*;[0-9]*' | cut -d';' -f3- | tr ';' ' ' | sort -u; }

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  screen || true
  echo "--- colours ---"
  colours | head -20 || true
  exit 1
}

wait_for_menu() {
  local deadline=$((SECONDS + timeout_s))
  until screen | grep -qF "CURRENT FILE SETTINGS & HIDING OPTIONS" && [[ "$(screen | head -1)" == "MIRVAL v3.0" ]]; do
    ((SECONDS < deadline)) || fail "the menu did not come back"
    sleep 0.1
  done
}

# Waits until the screen shows more than 3 colours of the picture and every
# one of them passes the awk test on $1 (red), $2 (green), $3 (blue).
wait_for_colours() {
  local test="$1" what="$2"
  local deadline=$((SECONDS + timeout_s))
  until c="$(colours)" && (($(wc -l <<<"$c") > 3)) && awk "!($test) { exit 1 }" <<<"$c"; do
    ((SECONDS < deadline)) || fail "the picture did not turn $what"
    sleep 0.2
  done
}

tmux_ -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$scratch" \
  "env -u DISPLAY -u WAYLAND_DISPLAY TERM=screen-256color LANG=C.UTF-8 PS1='e2e\$ ' bash --norc --noprofile"
wait_for 'e2e$'
tmux_ send-keys -t e2e -l "'$binary'; echo EXIT-DISPLAY=\$?"
keys Enter
wait_for_menu

# --- D, I: the mode dialog for the 800 x 600 depth map. ------------------------
keys d
wait_for "Display File On-Screen:"
keys i
wait_for "Best Display - Select as desired"
wait_for "800x600x256"
wait_for "<Enter> Default SVGA256"
keys Enter
wait_for "SVGA256 Video Drivers"
wait_for "<Enter> Default Mode (d)"
keys Enter

# --- The picture, its caption naming it and the live keys; R and H recolour it. --
wait_for "TORUS.BMP: palette keys O M R G B H V I 0-8 S C W live; Q/Enter/Esc end them"
keys r
wait_for_colours '$2 == 0 && $3 == 0' "red"
colours | awk '$1 > 0 { found = 1 } END { exit !found }' || fail "the red ramp shows no red"
keys h
wait_for_colours '$1 == $2 && $2 == $3' "grey"
colours | awk '$1 > 0 { found = 1 } END { exit !found }' || fail "the grey ramp shows no grey"

# --- Q ends the palette commands; the menu is back and works. -------------------
keys q
wait_for_menu
keys q
wait_for "EXIT-DISPLAY=0"

echo "PASS"
