#!/usr/bin/env bash
# Installs what is missing, builds the one program asked for (with the translation catalogs, not the
# tests), and starts it: bench (default), wizard, server, or device (the virtual KKT behind a
# pseudo-terminal, under the COM number given, 1 by default).
set -euo pipefail
cd "$(dirname "$0")"
usage="usage: $0 [bench|wizard|server|device] [program arguments...]"
what=${1:-bench}
case "$what" in
  bench)  binary=lumeqtst ;;
  wizard) binary=mervalo ;;
  server) binary=hubrik ;;
  device) binary=lumeqdev ;;
  -h|--help) echo "$usage"; exit 0 ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
[ $# -gt 0 ] && shift
./scripts/deps.sh
./scripts/build.sh "$binary" catalogs
exec "build/bin/$binary" "$@"
