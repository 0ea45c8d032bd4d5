#!/bin/sh
# Sets up, builds and runs the whole test suite.
set -eu
"$(dirname "$0")/setup.sh"
cd "$(dirname "$0")/.."
ctest --test-dir build --output-on-failure
