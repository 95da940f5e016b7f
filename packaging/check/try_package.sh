#!/usr/bin/env bash
# Tries a built .deb on this machine (as root): resolves its dependencies as a fresh Debian system would (an empty
# package database), installs it with apt, checks the installed app finds its helpers, records no digests and takes a
# device tool named by QUILLO_IOS_BINARY, removes it with apt and checks nothing of it is left.
#   try_package.sh <quillo_*.deb> <lookup probe of the same build>
set -euo pipefail
deb=$(readlink -f "$1") probe=$(readlink -f "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== package"
dpkg-deb --field "$deb"
dpkg-deb --contents "$deb" | awk '{print $1, $6, $7, $8}'

echo "== dependencies on a system with nothing installed (simulated)"
: >"$work/status"
apt-get -s -q -o Dir::State::status="$work/status" install "$deb" >"$work/fresh.log"
grep -c '^Inst ' "$work/fresh.log" | sed 's/^/packages a fresh system would install: /'
grep -q '^Inst quillo ' "$work/fresh.log"

echo "== apt install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" | tail -n 3
dpkg -L quillo >"$work/files"
[ "$(readlink -f /usr/bin/quillo)" = /usr/lib/quillo/Quillo ]
cp "$probe" /usr/lib/quillo/lookup-probe
printf '#!/bin/sh\n' >"$work/own-tool"
chmod +x "$work/own-tool"
found=$(cd "$work" && env -u QUILLO_IOS_BINARY -u QUILLO_MOVE_BINARY /usr/lib/quillo/lookup-probe)
own=$(cd "$work" && env -u QUILLO_MOVE_BINARY QUILLO_IOS_BINARY="$work/own-tool" /usr/lib/quillo/lookup-probe)
rm /usr/lib/quillo/lookup-probe
echo "$found"
grep -qx 'app quillo-ios /usr/lib/quillo/quillo-ios' <<<"$found"
grep -qx 'app quillo-move /usr/lib/quillo/quillo-move' <<<"$found"
grep -qx "app quillo-ios $work/own-tool" <<<"$own"
while read -r _ name digest; do
  [ "$(sha256sum "/usr/lib/quillo/$name" | cut -d' ' -f1)" = "$digest" ]
done < <(grep '^digest ' <<<"$found")
if grep -qa '"QuilloHelperHashes"' /usr/lib/quillo/Quillo; then
  echo "the packaged app records its helpers' digests" >&2
  exit 1
fi
desktop-file-validate /usr/share/applications/app.quillo.Quillo.desktop
ldd /usr/lib/quillo/Quillo | { ! grep 'not found'; }

echo "== apt remove"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -q quillo | tail -n 2
left=0
while read -r path; do
  if [ -f "$path" ] || [ -L "$path" ]; then echo "left behind: $path"; left=1; fi
done <"$work/files"
[ -e /usr/lib/quillo ] && { echo "left behind: /usr/lib/quillo"; left=1; }
dpkg-query -W -f='${Status}\n' quillo 2>/dev/null || echo "quillo is not known to dpkg"
[ "$left" = 0 ]
echo "installed, checked and removed cleanly"
