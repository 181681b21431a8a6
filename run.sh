#!/usr/bin/env bash
# Installs what is missing, builds, and starts one program: bench (default), wizard or server.
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-bench}
case "$what" in
  bench)  binary=lumeqtst ;;
  wizard) binary=mervalo ;;
  server) binary=hubrik ;;
  *) echo "usage: $0 [bench|wizard|server] [program arguments...]" >&2; exit 2 ;;
esac
[ $# -gt 0 ] && shift
./scripts/deps.sh
./scripts/build.sh
exec "build/bin/$binary" "$@"
