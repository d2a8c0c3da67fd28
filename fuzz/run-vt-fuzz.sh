#!/usr/bin/env bash
# Builds the emulator fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs it on the committed corpus. New interesting inputs go to a scratch folder, not the repo.
# Usage: fuzz/run-vt-fuzz.sh [seconds=60] [build-dir=build-fuzz] [extra libFuzzer flags...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out=${2:-$root/build-fuzz}
shift $(( $# > 2 ? 2 : $# ))
mkdir -p "$out" "$out/corpus-new"
# The core reports the project's version (XTVERSION), which CMake passes in a normal build.
version=$(sed -n 's/^project(Tarnwick VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src/vt" $(pkg-config --cflags libutf8proc) -DTARNWICK_VERSION="\"$version\"" \
  "$root"/src/vt/*.cpp "$root/fuzz/vt_fuzz.cpp" $(pkg-config --libs libutf8proc) -o "$out/vt_fuzz"
"$out/vt_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -max_len=65536 -print_final_stats=1 \
  "$@" "$out/corpus-new" "$root/fuzz/corpus/vt"
