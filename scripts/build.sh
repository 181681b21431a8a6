#!/usr/bin/env bash
# Configures once and builds incrementally with Ninja into build/ (through ccache when it is there).
# KKT_WARNINGS_AS_ERRORS=ON in the environment makes a compiler warning fail the build (CI).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKKT_WARNINGS_AS_ERRORS="${KKT_WARNINGS_AS_ERRORS:-OFF}" "${launcher[@]}"
fi
cmake --build build -j"$(nproc)"
