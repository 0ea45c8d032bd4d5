#!/bin/sh
# Installs what Varnelio needs from Debian's packages (only when missing), then configures
# ./build. Called by run.sh (what running needs), package.sh ("pacchetto": also the package
# tools) and test.sh ("prove": also what the tests and the benchmark need).
set -eu

cd "$(dirname "$0")/.."

PACCHETTI="cmake ninja-build g++ pkg-config
qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n libsodium-dev libcsv-dev libcups2-dev zlib1g-dev libzip-dev libssl-dev libxlsxwriter-dev libexpat1-dev libisal-dev
fonts-liberation fonts-wine fonts-dejavu-core"
if [ "${1:-}" = pacchetto ]; then
    PACCHETTI="$PACCHETTI dpkg-dev file"
fi
if [ "${1:-}" = prove ]; then
    PACCHETTI="$PACCHETTI poppler-utils libsqlite3-dev libsqlcipher-dev zip unzip desktop-file-utils appstream man-db lintian dpkg-dev devscripts
xvfb xauth dosfstools exfatprogs exfat-fuse ntfs-3g rsync
openbox xdotool dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0"
fi

# One query for all of them: a second start must not wait for the package database.
installati=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' $PACCHETTI 2>/dev/null \
    | awk '$2 == "installed" { print $1 }')
mancanti=""
for p in $PACCHETTI; do
    echo "$installati" | grep -qx "$p" || mancanti="$mancanti $p"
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

if [ ! -f build/CMakeCache.txt ] || [ "${1:-}" = prove ]; then
    # The tests' configuration also finds what only they need (SQLite for the benchmark).
    # Release: no debug information to write, a third less time for a newcomer's first build.
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
fi
