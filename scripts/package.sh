#!/bin/sh
# Builds the Debian package build/varnelio_<version>_amd64.deb (then: apt install ./build/varnelio_*.deb).
set -eu
"$(dirname "$0")/setup.sh"
cd "$(dirname "$0")/.."
if ! dpkg-query -W -f='${Status}' dpkg-dev 2>/dev/null | grep -q "ok installed"; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends dpkg-dev
fi
cd build
cpack -G DEB
