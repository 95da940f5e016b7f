#!/usr/bin/env bash
# Builds everything and launches the app.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
if [ -x "$root/build/bin/Quillo" ]; then
  exec "$root/build/bin/Quillo" "$@"
fi
# The window is not built yet: show what the mover says about itself instead.
echo "Quillo's window is not part of this build yet; running the location mover:" >&2
exec "$root/build/bin/quillo-move" "$@"
