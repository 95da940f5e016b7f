#!/usr/bin/env bash
# Builds everything and launches the app.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
exec "$root/build/bin/Quillo" "$@"
