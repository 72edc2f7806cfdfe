#!/bin/sh
# Runs every fuzz target for SECONDS each, keeping what each finds in BUILD_DIR/fuzz-corpus.
#
#   fuzz/run.sh SECONDS [BUILD_DIR]
#
# BUILD_DIR (default: build-fuzz beside this folder) must be configured with clang and
# -DKINEMO_FUZZ=ON; the targets are built first. A quick check is `fuzz/run.sh 20`;
# before a release, run `fuzz/run.sh 1800` (half an hour per target) and commit nothing it
# writes. A crash leaves its input as crash-* in the working directory.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 SECONDS [BUILD_DIR]" >&2
    exit 2
fi
seconds=$1
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build-fuzz}

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DKINEMO_FUZZ=ON -DKINEMO_DESKTOP=OFF
fi
cmake --build "$build" --target fuzz_playlist fuzz_number

for target in fuzz_playlist fuzz_number; do
    corpus=$build/fuzz-corpus/$target
    mkdir -p "$corpus"
    echo "== $target for ${seconds}s"
    "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus"
done
