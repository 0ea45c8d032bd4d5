#!/bin/sh
# Builds the Debian package build/varnelio_<version>_amd64.deb (then: apt install ./build/varnelio_*.deb).
set -eu
"$(dirname "$0")/setup.sh" prove
cd "$(dirname "$0")/../build"
cmake --build .
cpack -G DEB
