#!/usr/bin/env bash
# Drives the real application the way a user does, under Xvfb and openbox with xdotool: windows
# added, a tab added, a window closed through its confirmation and brought back with undo, the
# windows tiled, a click in the terminal of an unfocused window, minimize, a close without
# confirmation, quit. Meant for the sanitizer build: any sanitizer report, crash or hang fails.
# Every step waits for its effect in state.json (or a file the clicked terminal's shell makes).
#
# Usage: tests/app/smoke/run-app-smoke.sh <path-to-tarnwick> [parent-folder]
# The run's files (home, logs, reports, a screenshot on failure) go to a new folder in the parent
# folder (default /tmp), which is removed again when the run passes.
set -euo pipefail

app=$(realpath "${1:?usage: run-app-smoke.sh <path-to-tarnwick> [parent-folder]}")
for tool in Xvfb openbox xdotool python3; do
  command -v "$tool" >/dev/null || { echo "smoke: $tool is missing (scripts/install-deps.sh test)"; exit 1; }
done
parent=${2:-/tmp}
mkdir -p "$parent"
work=$(mktemp -d "$(realpath "$parent")/tarnwick-smoke.XXXXXX")
step_timeout=20

pids=()
app_pid=
runtime_dir=
cleanup() {
  [[ -n "$runtime_dir" ]] && rm -rf "$runtime_dir"
  [[ -n "$app_pid" ]] && kill -9 "$app_pid" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

step=start
fail() {
  echo "smoke: FAILED at step '$step': $*"
  command -v import >/dev/null && DISPLAY=${DISPLAY:-} import -window root "$work/failure.png" 2>/dev/null \
    && echo "smoke: screenshot in $work/failure.png"
  show_reports
  [[ -f "$work/app.log" ]] && { echo "--- application output (last 40 lines)"; tail -40 "$work/app.log"; }
  exit 1
}
show_reports() {
  local found=1
  for report in "$work"/sanitizer.*; do
    grep -qE "ERROR: |runtime error|SUMMARY: " "$report" 2>/dev/null || continue
    echo "--- $report"; cat "$report"; found=0
  done
  return $found
}

# ---- X server and window manager ------------------------------------------------------------
# -displayfd picks a free display, so parallel runs never collide.
Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
export DISPLAY=:$(head -1 "$work/display")
# The application draws on this X server, whatever platform the caller's environment names
# (the other tests run with QT_QPA_PLATFORM=offscreen).
export QT_QPA_PLATFORM=xcb
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdotool get_desktop >/dev/null 2>&1 && break; sleep 0.1; done
xdotool get_desktop >/dev/null 2>&1 || fail "openbox did not start"

# ---- A private home for the application -----------------------------------------------------
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config
# The runtime folder holds the single-instance socket, whose path must stay short.
export XDG_RUNTIME_DIR=$(mktemp -d /tmp/tarnwick-run.XXXXXX) SHELL=/bin/zsh
runtime_dir=$XDG_RUNTIME_DIR
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
state=$XDG_DATA_HOME/Tarnwick/state.json
settings=$XDG_DATA_HOME/Tarnwick/settings.json
# Reports go to files beside the log; the build's own defaults stop at the first finding.
export ASAN_OPTIONS=log_path=$work/sanitizer.asan UBSAN_OPTIONS=log_path=$work/sanitizer.ubsan
export LSAN_OPTIONS=log_path=$work/sanitizer.lsan

# Window geometry of this layout, measured on the canvas at its 1280x800 default size: the menu
# bar's height, the header row's centre below a frame's top, the header buttons from the frame's
# right edge, the tab strip's [ + ] of a focused "Workspace N" with one tab from its left edge,
# and the dock's buttons from the window's bottom-right corner.
width=1280 height=800 menu=20 header=15
close_from_right=28 minimize_from_right=104 add_tab_from_left=226
dock_y=$((height - 23)) dock_add_x=$((width - 103)) dock_tile_x=$((width - 273))
grid_dx=-20 grid_dy=-72

# ---- Helpers ---------------------------------------------------------------------------------
wait_for() {  # wait_for <description> <command...>
  local what=$1; shift
  local deadline=$((SECONDS + step_timeout))
  until "$@"; do
    alive || fail "the application ended early"
    ((SECONDS < deadline)) || fail "timed out waiting for $what"
    sleep 0.2
  done
}
alive() { [[ -n "$app_pid" ]] && kill -0 "$app_pid" 2>/dev/null && ! show_reports >/dev/null; }
# state_is <python expression over w, the list of windows in state.json>
state_is() {
  python3 - "$state" "$1" <<'EOF' 2>/dev/null
import json, sys
try:
    w = json.load(open(sys.argv[1]))
except Exception:
    sys.exit(1)
sys.exit(0 if eval(sys.argv[2]) else 1)
EOF
}
expect_state() {
  wait_for "state: $1" state_is "$1"
  echo "smoke: $step: done at ${SECONDS}s"
}
# frame <index> prints "x y width" of a window in state.json
frame() {
  python3 -c 'import json,sys; w=json.load(open(sys.argv[1]))[int(sys.argv[2])]; print(int(w["x"]), int(w["y"]), int(w["width"]))' "$state" "$1"
}
# True when a window of the application other than the main one is shown and active.
alert_has_keyboard() {
  local active
  active=$(xdotool getactivewindow 2>/dev/null) || return 1
  [[ "$active" != "$win" ]] && xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qx "$active"
}
main_window() { xdotool search --onlyvisible --pid "$app_pid" --name '^Tarnwick$' 2>/dev/null | head -1; }
click_at() {  # click_at <x> <y> in the main window's coordinates
  xdotool mousemove --window "$win" "$1" "$2" sleep 0.2 click 1
}
press() { xdotool windowactivate --sync "$win" 2>/dev/null || true; xdotool key --clearmodifiers "$1"; }
type_into_window() {  # type_into_window <window index> <file>: click its terminal, run touch <file> there
  local x y w
  read -r x y w < <(frame "$1")
  click_at $((x + 60)) $((y + menu + 80))
  sleep 0.5
  xdotool type --delay 20 "touch $2"
  xdotool key --clearmodifiers Return
  wait_for "window $1's shell to run the typed command" test -e "$2"
}
click_header() {  # click_header <window index> <offset from left> or -<offset from right>
  read -r x y w < <(frame "$1")
  local dx=$2
  ((dx < 0)) && dx=$((w + dx))
  click_at $((x + dx)) $((y + menu + header))
}

start_app() {
  step="start ($1)"
  "$app" >>"$work/app.log" 2>&1 &
  app_pid=$!
  local deadline=$((SECONDS + 60))
  until win=$(main_window) && [[ -n "$win" ]]; do
    alive || fail "the application ended before showing its window"
    ((SECONDS < deadline)) || fail "no window after 60 s"
    sleep 0.3
  done
  xdotool windowsize --sync "$win" "$width" "$height" 2>/dev/null || true
  xdotool windowmove --sync "$win" 0 0 2>/dev/null || true
  sleep 0.5
}

quit_app() {
  step="quit ($1)"
  press ctrl+shift+q
  local deadline=$((SECONDS + 30))
  while kill -0 "$app_pid" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "still running 30 s after quit"
    sleep 0.2
  done
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  ((status == 0)) || fail "exit status $status"
  if show_reports; then step="after quit ($1)"; fail "sanitizer report"; fi
}

# ---- First run: close confirmations on (the default) ----------------------------------------
start_app "confirmations on"
expect_state 'len(w) == 1'

step="new windows from the dock"
click_at "$dock_add_x" "$dock_y"
expect_state 'len(w) == 2'
click_at "$dock_add_x" "$dock_y"
expect_state 'len(w) == 3'

step="new tab in the focused window"
click_header 2 "$add_tab_from_left"
expect_state 'len(w[2]["tabs"]) == 2'

step="close a window through its confirmation"
click_header 2 -"$close_from_right"
# The alert is mapped a moment before the window manager gives it the keyboard; a key sent in
# between goes nowhere.
wait_for "the confirmation alert to take the keyboard" alert_has_keyboard
xdotool key --clearmodifiers Return
expect_state 'len(w) == 2'

step="undo the close"
press ctrl+shift+z
expect_state 'len(w) == 3 and len(w[2]["tabs"]) == 2'

step="tile with the balanced grid"
frames_before=$(python3 -c 'import json,sys; print([(x["x"],x["y"]) for x in json.load(open(sys.argv[1]))])' "$state")
xdotool mousemove --window "$win" "$dock_tile_x" "$dock_y"
sleep 0.8
click_at $((dock_tile_x + grid_dx)) $((dock_y + grid_dy))
expect_state "[(x['x'], x['y']) for x in w] != $frames_before"

step="click in the terminal of an unfocused window, then type there"
type_into_window 0 "$work/typed-into-first-window"

step="minimize a window with [ - ]"
click_header 1 -"$minimize_from_right"
expect_state 'w[1]["isMinimized"] is True'

quit_app "confirmations on"

# ---- Second run: close confirmations off ----------------------------------------------------
step="turn close confirmation off"
python3 - "$settings" <<'EOF'
import json, sys
try:
    settings = json.load(open(sys.argv[1]))
except FileNotFoundError:  # nothing was changed in the first run, so nothing was written
    settings = {"enableSyntaxHighlighting": True, "enableAutosuggestions": True, "terminalFontSize": 12}
settings["confirmCloseTab"] = False
json.dump(settings, open(sys.argv[1], "w"))
EOF

start_app "confirmations off"
expect_state 'len(w) == 3 and w[1]["isMinimized"] is True'

step="close a window with [ x ] at once"
click_header 2 -"$close_from_right"
expect_state 'len(w) == 2'

step="undo, then click in the terminal of an unfocused window"
press ctrl+shift+z
expect_state 'len(w) == 3'
type_into_window 0 "$work/typed-after-restart"

step="minimize and close the first window"
click_header 0 -"$minimize_from_right"
expect_state 'w[0]["isMinimized"] is True'
click_header 2 -"$close_from_right"
expect_state 'len(w) == 2'

quit_app "confirmations off"
cleanup
trap - EXIT
rm -rf "$work"
echo "smoke: passed"
