#!/usr/bin/env bash
# Configures and builds the project in build/ (incremental after the first time).
# With ccache on the machine, compilations are cached across clones and folders.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lanzador=()
if command -v ccache >/dev/null; then
  lanzador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$raiz" -B "$raiz/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${lanzador[@]}" >/dev/null
cmake --build "$raiz/build" -j"$(nproc)" "$@"
