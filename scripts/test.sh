#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once as built for users, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of each fuzz target.
# usage: test.sh [--quick]   --quick: the build as users get it and its tests, nothing more
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=false
case "${1:-}" in
"") ;;
--quick) quick=true ;;
*) echo "usage: test.sh [--quick]" >&2; exit 2 ;;
esac
jobs=$(nproc)
"$root/scripts/install-deps.sh"

run_suite() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja -DKINEMO_WERROR=ON "$@" >/dev/null
    cmake --build "$dir"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
$quick && exit 0
run_suite "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DKINEMO_SANITIZE=ON
"$root/scripts/test-windows.sh"

CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKINEMO_WERROR=ON -DKINEMO_DESKTOP=OFF -DKINEMO_FUZZ=ON >/dev/null
cmake --build "$root/build-fuzz"
"$root/fuzz/run.sh" "${KINEMO_FUZZ_SECONDS:-20}" "$root/build-fuzz"
