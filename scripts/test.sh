#!/usr/bin/env bash
# Sets up, builds the sanitizer configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# JOBS caps the build and test parallelism (default: one per processor).
jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs" "$@"
