#!/bin/sh
# "varnelio --copia" as a scheduled backup meets it: exit 0 only when a verified copy of a
# real archive exists; a folder without an archive (a disk not mounted), a card file that
# is a link or is cut mid-card, and a copies folder inside the archive are refused with a
# message and a status that is not 0.
set -u
varnelio="$1"
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
fallito=0

prova() { # description, expected status (0 or "no"), expected text, archive folder, copies folder
    uscita=$("$varnelio" --copia "$4" "$5" 2>&1)
    stato=$?
    if { [ "$2" = 0 ] && [ $stato -ne 0 ]; } || { [ "$2" = no ] && [ $stato -eq 0 ]; }; then
        echo "FAIL: $1: status $stato"; echo "$uscita"; fallito=1; return
    fi
    case "$uscita" in
        *"$3"*) echo "PASS: $1" ;;
        *) echo "FAIL: $1: expected \"$3\" in:"; echo "$uscita"; fallito=1 ;;
    esac
}

mkdir -p "$lavoro/vuota" "$lavoro/collegata" "$lavoro/tagliata" "$lavoro/buona" "$lavoro/nuova"
head -c 13326 /dev/zero > "$lavoro/buona/Database.pro"
printf '[Database]\r\nNome Archivio=Prova\r\n' > "$lavoro/buona/Archivio.ini"
printf '[Database]\r\nNome Archivio=Nuova\r\n' > "$lavoro/nuova/Archivio.ini"
ln -s "$lavoro/buona/Database.pro" "$lavoro/collegata/Database.pro"
head -c 10000 /dev/zero > "$lavoro/tagliata/Database.pro"

prova "cartella senza archivio" no "non contiene un archivio" "$lavoro/vuota" "$lavoro/copie"
prova "file delle schede collegato" no "non è integro" "$lavoro/collegata" "$lavoro/copie"
prova "file delle schede tagliato" no "non è integro" "$lavoro/tagliata" "$lavoro/copie"
prova "copie dentro l'archivio" no "dentro la cartella dell'archivio" "$lavoro/buona" "$lavoro/buona/Copie"
prova "archivio di 3 schede" 0 "(3 schede)" "$lavoro/buona" "$lavoro/copie"
prova "archivio senza schede" 0 "l'archivio non contiene schede" "$lavoro/nuova" "$lavoro/copie"
[ "$(ls -A "$lavoro/copie" | wc -l)" -eq 2 ] || { echo "FAIL: not exactly the two copies in the copies folder:"; ls -A "$lavoro/copie"; fallito=1; }
exit $fallito
