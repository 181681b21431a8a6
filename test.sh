#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
# CMAKE_BUILD_PARALLEL_LEVEL, when set, is the number of compile jobs and of tests run at once; else
# one for each core.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh
cd build
ctest --output-on-failure -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --timeout 600
