#!/bin/sh
# Sets up, builds and starts Varnelio from its program folder build/Varnelio.
set -eu
"$(dirname "$0")/setup.sh"
cd "$(dirname "$0")/.."
exec build/Varnelio/varnelio
