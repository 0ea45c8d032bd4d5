#!/bin/sh
# Builds the Debian package build/varnelio_<version>_amd64.deb (then: apt install ./build/varnelio_*.deb),
# with only what the package holds: the program, its first files, the manual and the icons.
set -eu
"$(dirname "$0")/setup.sh" pacchetto
cd "$(dirname "$0")/../build"
cmake --build . --target varnelio cartella_programma testi_compressi
cpack -G DEB
