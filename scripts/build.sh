#!/usr/bin/env bash
# Configures and builds Tarnwick into build/ (or $TARNWICK_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${TARNWICK_BUILD_DIR:-$root/build}
# Configure every time: layer folders join the build when their CMakeLists.txt appears.
generator=()
[[ -f "$build_dir/CMakeCache.txt" ]] || generator=(-G Ninja)
cmake -S "$root" -B "$build_dir" "${generator[@]}" "$@" >/dev/null
cmake --build "$build_dir" --parallel
