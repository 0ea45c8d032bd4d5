#!/bin/sh
# Makes docs/varnelio.png, the README's picture: the card window of a fresh archive with
# one card, under a virtual X server. Needs xvfb, openbox, xdotool and imagemagick
# (installed when missing), and the program built (./scripts/run.sh or test.sh).
set -eu
cd "$(dirname "$0")/.."
for p in xvfb openbox xdotool imagemagick; do
    dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -q installed || mancanti="${mancanti:-} $p"
done
if [ -n "${mancanti:-}" ]; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    $SUDO apt-get install -y --no-install-recommends $mancanti
fi
archivio=$(mktemp -d)
casa=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$archivio" "$casa"' EXIT
schermo=:97
Xvfb $schermo -screen 0 1280x800x24 >/dev/null 2>&1 &
sleep 1
DISPLAY=$schermo openbox >/dev/null 2>&1 &
sleep 1
DISPLAY=$schermo HOME="$casa" build/Varnelio/varnelio "$archivio" >/dev/null 2>&1 &
sleep 2
tasti() { DISPLAY=$schermo xdotool "$@"; sleep 0.4; }
tasti type VARNELIO
tasti key Return
sleep 1
tasti key Tab
tasti key Return               # DATABASE
sleep 1
tasti key ctrl+n
tasti type "Rossi"
tasti key Return
tasti type "Maria"
tasti key Return
tasti type "Bologna"
tasti key Return
tasti type "051 123456"
DISPLAY=$schermo import -window root -resize 720x450 -strip -dither None -colors 64 -define png:compression-level=9 docs/varnelio.png
echo "docs/varnelio.png: $(stat -c %s docs/varnelio.png) bytes"
