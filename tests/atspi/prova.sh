#!/bin/sh
# Walks the program with the keyboard under a virtual X server while an AT-SPI listener
# (what a screen reader uses) writes down what it hears; then checks that the card window
# is a window named by its title, and that browsing and a kept draft are said as alerts.
# Run inside its own D-Bus session: dbus-run-session -- prova.sh VARNELIO
set -u
varnelio="$1"
cartella=$(dirname "$0")
lavoro=$(mktemp -d)
export DISPLAY=:$((90 + $$ % 9))
# Everything started here ends with it, also when a check fails (a shell without job
# control keeps no list of its jobs for a trap: each one's pid is kept).
avviati=""
ferma() {
    for pid in $avviati; do kill "$pid" 2>/dev/null; done
    for pid in $avviati; do wait "$pid" 2>/dev/null; done
    rm -rf "$lavoro"
}
trap ferma EXIT
Xvfb "$DISPLAY" -screen 0 1280x800x24 >/dev/null 2>&1 &
avviati="$! $avviati"
sleep 1
openbox >/dev/null 2>&1 &
avviati="$! $avviati"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
avviati="$! $avviati"
sleep 1
/usr/bin/python3 "$cartella/ascolta.py" > "$lavoro/uditi" 2>/dev/null &
avviati="$! $avviati"
sleep 2
mkdir -p "$lavoro/archivio" "$lavoro/casa"
/usr/bin/python3 - "$lavoro/archivio/Database.pro" <<'PY'
import sys
schede = b''
for i in range(3):
    s = bytearray(4442)
    testo = ('Rossi %d' % i).encode('cp1252')
    s[0] = len(testo); s[1:1 + len(testo)] = testo
    s[2933:2936] = bytes([2, 0x4E, 0x6F])
    schede += bytes(s)
open(sys.argv[1], 'wb').write(schede)
PY
HOME="$lavoro/casa" QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$varnelio" "$lavoro/archivio" >/dev/null 2>&1 &
avviati="$! $avviati"
sleep 3
tasti() { xdotool "$@"; sleep 0.7; }
tasti type VARNELIO
tasti key Return
sleep 1
tasti key Tab
tasti key Return      # DATABASE
sleep 1
tasti key alt+Home    # card 1
tasti key alt+Right   # card 2
tasti type Bianchi    # typed, then left: a draft
tasti key alt+Right
sleep 2
fallito=0
for atteso in "window|frame|Varnelio - Gestione Database" "object|alert|Scheda numero 1 di 3" \
              "object|alert|Scheda numero 2 di 3" \
              "object|alert|Bozza conservata: le modifiche non salvate della scheda 2 sono in Versioni precedenti (Ctrl+H). Scheda numero 3 di 3"; do
    if grep -qxF "$atteso" "$lavoro/uditi"; then echo "PASS: heard $atteso"; else echo "FAIL: not heard $atteso"; fallito=1; fi
done
[ $fallito -eq 0 ] || { echo "--- heard:"; cat "$lavoro/uditi"; }
exit $fallito
