#!/usr/bin/env bash
# Builds the painter fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# against the system's Qt and runs it offscreen with the machine's fonts on the committed corpus.
# New interesting inputs go to a scratch folder, not the repo.
# Usage: fuzz/run-paint-fuzz.sh [seconds=60] [build-dir=build-fuzz] [extra libFuzzer flags...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out=${2:-$root/build-fuzz}
shift $(( $# > 2 ? 2 : $# ))
mkdir -p "$out" "$out/paint-corpus-new"
version=$(sed -n 's/^project(Tarnwick VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
painter_sources=(TerminalPainter GlyphCache ClusterShaper EmojiSequence BoxDrawingPainter UnderlinePainter
                 TerminalFont TerminalColors)
# Qt is built without the sanitizers; only our code is instrumented. Qt wants position-independent code.
clang++ -std=c++20 -O1 -g -fPIC -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src/vt" -I"$root/src/terminal" -I"$root/src/model" -I"$root/tests/vt" \
  $(pkg-config --cflags libutf8proc harfbuzz Qt6Gui) -DTARNWICK_VERSION="\"$version\"" \
  "$root"/src/vt/*.cpp "$root/src/model/WorkspaceTheme.cpp" $(printf "$root/src/terminal/%s.cpp " "${painter_sources[@]}") \
  "$root/fuzz/paint_fuzz.cpp" \
  $(pkg-config --libs libutf8proc harfbuzz Qt6Gui) -o "$out/paint_fuzz"
# Qt keeps fonts and caches for the life of the process: those are not leaks of ours. Qt's
# warnings (one per font without OpenType tables for a script, thousands of them) would drown the
# fuzzer's own output; they are not findings.
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="*.warning=false"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
"$out/paint_fuzz" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$out/" \
  "$@" "$out/paint-corpus-new" "$root/fuzz/corpus/paint"
