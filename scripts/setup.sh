#!/bin/sh
# Installs what Varnelio needs from Debian's packages (only when missing), then
# configures and builds it in ./build. Sourced by run.sh and test.sh.
set -eu

cd "$(dirname "$0")/.."

PACCHETTI="cmake ninja-build g++ pkg-config libc-bin
qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n libsodium-dev
fonts-liberation fonts-wine fonts-dejavu-core poppler-utils libsqlite3-dev
desktop-file-utils appstream man-db"

mancanti=""
for p in $PACCHETTI; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || mancanti="$mancanti $p"
done

if [ -n "$mancanti" ]; then
    echo "Installing Debian packages:$mancanti"
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    # Refresh the package lists when they are missing or do not know a package.
    if ! $SUDO apt-get install -y --no-install-recommends $mancanti; then
        $SUDO apt-get update
        $SUDO apt-get install -y --no-install-recommends $mancanti
    fi
fi

if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build
