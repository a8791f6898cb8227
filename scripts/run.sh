#!/usr/bin/env bash
# Sets up, builds the release configuration and runs the desktop host.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# JOBS caps the build and test parallelism (default: one per processor).
jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target ludo_host
exec ./build/release/host/ludo_host "$@"
