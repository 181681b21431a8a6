#!/usr/bin/env bash
# Configures build/ and builds it incrementally with Ninja (through ccache when it is there):
# everything when no target is given, else only the targets named (and what they need).
# KKT_WARNINGS_AS_ERRORS=ON in the environment makes a compiler warning fail the build (CI); the
# build folder is configured again whenever the value asked for differs from the one it holds.
# CMAKE_BUILD_PARALLEL_LEVEL, when set, is the number of compile jobs; else one for each core.
set -euo pipefail
cd "$(dirname "$0")/.."
configure=()
if [ ! -f build/build.ninja ]; then
  configure=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKKT_WARNINGS_AS_ERRORS="${KKT_WARNINGS_AS_ERRORS:-OFF}")
  command -v ccache >/dev/null && configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
elif [ -n "${KKT_WARNINGS_AS_ERRORS:-}" ] &&
     ! grep -qix "KKT_WARNINGS_AS_ERRORS:BOOL=${KKT_WARNINGS_AS_ERRORS}" build/CMakeCache.txt; then
  configure=(-DKKT_WARNINGS_AS_ERRORS="${KKT_WARNINGS_AS_ERRORS}")
fi
[ ${#configure[@]} -gt 0 ] && cmake -S . -B build "${configure[@]}"
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build build -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
