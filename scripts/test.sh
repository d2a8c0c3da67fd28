#!/usr/bin/env bash
# Installs what is missing, builds Tarnwick with its tests and runs every test twice: in the normal
# build (build/) and in a second tree built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/, CMake option TARNWICK_SANITIZE=ON), where a smoke run of the real application
# under Xvfb, openbox and xdotool joins the tests. Any sanitizer report fails its test.
# Arguments go to both ctest runs. TARNWICK_SANITIZE=0 runs the normal tree only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test
"$root/scripts/build.sh"
(cd "${TARNWICK_BUILD_DIR:-$root/build}" && ctest --output-on-failure --parallel "$(nproc)" "$@")

if [[ "${TARNWICK_SANITIZE:-1}" != 0 ]]; then
  sanitized=${TARNWICK_SANITIZED_BUILD_DIR:-$root/build-asan}
  TARNWICK_BUILD_DIR=$sanitized "$root/scripts/build.sh" -DTARNWICK_SANITIZE=ON
  # The short libFuzzer runs build their own sanitized binaries and have run in the normal tree.
  (cd "$sanitized" && ctest --output-on-failure --parallel "$(nproc)" -E '^(vt|paint)_fuzz_short$' "$@")
fi
