#!/bin/sh
# Sets up, builds everything (the program, the tests, the benchmark) and runs the whole
# test suite.
set -eu
"$(dirname "$0")/setup.sh" prove
cd "$(dirname "$0")/.."
cmake --build build
ctest --test-dir build --output-on-failure
