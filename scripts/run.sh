#!/bin/sh
# Sets up and builds what running needs (the program and its program folder), then starts
# Varnelio from build/Varnelio.
set -eu
"$(dirname "$0")/setup.sh"
cd "$(dirname "$0")/.."
cmake --build build --target varnelio cartella_programma
exec build/Varnelio/varnelio
