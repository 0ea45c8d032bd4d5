#!/bin/sh
# Installs into a temporary prefix and checks the desktop entry and the metainfo the way
# desktops and software centres read them.
set -eu
build="$1"
prefisso=$(mktemp -d)
trap 'rm -rf "$prefisso"' EXIT
cmake --install "$build" --prefix "$prefisso" > /dev/null
for f in bin/varnelio share/varnelio/Archivio.ini share/varnelio/unins000.dll share/varnelio/Logo.bmp \
         share/varnelio/Guida.pdf share/icons/hicolor/scalable/apps/it.varnelio.Varnelio.svg \
         share/icons/hicolor/256x256/apps/it.varnelio.Varnelio.png share/man/man1/varnelio.1.gz \
         share/doc/varnelio/copyright share/doc/varnelio/changelog.gz; do
    [ -f "$prefisso/$f" ] || { echo "missing after install: $f"; exit 1; }
done
desktop-file-validate "$prefisso/share/applications/it.varnelio.Varnelio.desktop"
appstreamcli validate --no-net "$prefisso/share/metainfo/it.varnelio.Varnelio.metainfo.xml"
# The manual page reads without warnings.
man --warnings -l "$prefisso/share/man/man1/varnelio.1.gz" 2>&1 >/dev/null | (! grep .)
# Built with Debian's hardening (stack protector, fortified functions, read-only
# relocations bound at start, position independence), and without compiler notes.
if command -v hardening-check >/dev/null; then
    # (control-flow integrity is not in bookworm's default flags)
    hardening-check --nocfprotection "$prefisso/bin/varnelio" >/dev/null
fi
! readelf -S "$prefisso/bin/varnelio" | grep -q '\.comment'
# An installed program answers on the command line without a display.
"$prefisso/bin/varnelio" --version | grep -q "^Varnelio 1.0$"
# The Debian package is clean for lintian, where lintian and the package tools are present.
if command -v lintian >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
    pacchetti=$(mktemp -d)
    trap 'rm -rf "$prefisso" "$pacchetti"' EXIT
    (cd "$build" && cpack -G DEB -B "$pacchetti" >/dev/null)
    lintian --fail-on error,warning "$pacchetti"/varnelio_*.deb 2>&1 | grep -v "root privileges" || true
    lintian --fail-on error,warning "$pacchetti"/varnelio_*.deb >/dev/null 2>&1
fi
