#!/usr/bin/env bash
# Prints how fast a tab of the whole application takes output compared with the one-terminal
# bench program (terminal_window) on the same workload, grid and font: the same zsh line times
# `cat FILE` in each (from the shell's side: cat ends once the terminal has read every byte),
# rounds interleaved, medians and the ratio app / window (above 1: the application is slower).
#
#   bench/app/app_versus_window.sh BUILD_DIR [ROUNDS] [FILE...]
#
# Without files it writes two workloads of its own: short lines, and lines that fill the grid.
# Runs on a private Xvfb with openbox (the application needs a window manager for the keyboard)
# and types into the application with xdotool.
set -euo pipefail
build=$(realpath "${1:?usage: app_versus_window.sh BUILD_DIR [ROUNDS] [FILE...]}")
rounds=${2:-5}
shift $(( $# >= 2 ? 2 : 1 ))
for tool in Xvfb openbox xdotool zsh; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 1; }
done
work=$(mktemp -d /tmp/app-versus-window.XXXXXX)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display") SHELL=/bin/zsh LANG=C.UTF-8 LC_ALL=C.UTF-8
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME/data/Tarnwick" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
: > "$HOME/.zshrc"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

waitfor() {
  for _ in $(seq 600); do [[ -s "$1" ]] && return 0; sleep 0.05; done
  echo "timed out waiting for $1 (screen in /tmp/app-versus-window-failure.png)"
  import -window root /tmp/app-versus-window-failure.png 2>/dev/null || true
  tail -5 "$work/app.log"
  exit 1
}

# One window with one tab, as large as the screen comfortably holds.
cat > "$HOME/data/Tarnwick/state.json" <<EOF
[{"id":"AAAAAAAA-BBBB-CCCC-DDDD-000000000001","name":"Bench","x":20,"y":20,"width":1000,"height":700,
  "isMinimized":false,"isMaximized":false,
  "tabs":[{"id":"11111111-2222-3333-4444-000000000001","title":"Tab 1","workingDirectory":"$work","customHistoryPath":""}]}]
EOF
"$build/src/app/tarnwick" >"$work/app.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
  xdotool search --name '^Tarnwick$' >/dev/null 2>&1 && break; sleep 0.05
done
type_line() { xdotool type --delay 2 "$1"; xdotool key Return; }
# The first keys may come before the window manager hands the application the keyboard, or
# before the shell reads them: asked again until the shell answers.
for _ in $(seq 20); do
  type_line "stty size > $work/size"
  for _ in $(seq 20); do [[ -s "$work/size" ]] && break 2; sleep 0.1; done
done
waitfor "$work/size"
read -r rows columns < "$work/size"

if (( $# == 0 )); then
  awk 'BEGIN { for (i = 0; i < 400000; i++) printf "line %d of the short workload\n", i }' > "$work/short-lines"
  awk -v c="$columns" 'BEGIN { s = ""; for (j = 0; j < c; j++) s = s sprintf("%c", 33 + j % 90);
                               for (i = 0; i < 60000; i++) print s }' > "$work/filled-lines"
  set -- "$work/short-lines" "$work/filled-lines"
fi

# The clock starts after a second of quiet: the application is still drawing the echo of the
# typed line, and the bench program its first frames, when the shell runs the line; timing from
# then on counted that work in one or the other (as much as 15% on a half-second workload).
timing='zmodload zsh/datetime; sleep 1; s=$EPOCHREALTIME; cat %s; print $(( EPOCHREALTIME - s )) > %s'
results=$work/results.tsv
: > "$results"
for round in $(seq "$rounds"); do
  for file in "$@"; do
    name=$(basename "$file")
    out=$work/app-$name-$round
    type_line "$(printf "$timing" "$file" "$out")"
    waitfor "$out"
    printf 'app\t%s\t%s\n' "$name" "$(cat "$out")" >> "$results"
    out=$work/window-$name-$round
    "$build/bench/terminal/terminal_window" --size "${columns}x${rows}" -- \
      zsh -fc "$(printf "$timing" "$file" "$out")" >/dev/null 2>&1
    waitfor "$out"
    printf 'window\t%s\t%s\n' "$name" "$(cat "$out")" >> "$results"
  done
done

echo "grid ${columns}x${rows}, $rounds rounds, load $(cut -d' ' -f1 /proc/loadavg)"
python3 - "$results" <<'EOF'
import statistics, sys
times = {}
for line in open(sys.argv[1]):
    who, name, seconds = line.split('\t')
    times.setdefault((name, who), []).append(float(seconds))
for name in sorted({n for n, _ in times}):
    app = statistics.median(times[(name, 'app')])
    window = statistics.median(times[(name, 'window')])
    print(f"  {name:16} app {app:.3f} s, window {window:.3f} s, app / window {app / window:.2f}")
EOF
