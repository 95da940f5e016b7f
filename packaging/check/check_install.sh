#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks the installed layout: the app and both helpers in one
# folder with a launcher link, the desktop entry and AppStream metadata (validated), the icon theme files, the
# copyright file, changelog and manual page, and the helper lookup of the installed app: it finds both helpers there,
# takes a device tool named by QUILLO_IOS_BINARY unless it records digests, and under the shipped digests refuses a
# helper swapped for another executable.
#   check_install.sh <build folder> <lookup probe> <app id> <window class> <app records digests: 0|1>
set -euo pipefail
build=$1 probe=$2 app_id=$3 window_class=$4 records_digests=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_file() { [ -f "$prefix/$1" ] || fail "missing $1"; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; exit 1; }

appdir="$prefix/lib/quillo"
for program in Quillo quillo-move quillo-ios; do
  [ -x "$appdir/$program" ] || fail "lib/quillo/$program is not an installed executable"
done
[ -L "$prefix/bin/quillo" ] || fail "bin/quillo is not a link"
[ "$(readlink -f "$prefix/bin/quillo")" = "$(readlink -f "$appdir/Quillo")" ] || fail "bin/quillo does not lead to the app"
if ldd "$appdir/Quillo" | grep -q 'not found'; then fail "the installed app misses libraries"; fi

# The helpers are installed byte for byte as the build recorded them.
for helper in quillo-move quillo-ios; do
  cmp -s "$appdir/$helper" "$build/shipped/$helper" || fail "$helper differs from the copy whose digest was recorded"
done

# Desktop entry, named as the app names its desktop file, with the keys launchers read.
entry="$prefix/share/applications/$app_id.desktop"
expect_file "share/applications/$app_id.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the desktop entry"
for key in Name Comment Categories Icon Exec StartupWMClass; do
  grep -q "^$key=." "$entry" || fail "the desktop entry has no $key"
done
grep -qx "Icon=$app_id" "$entry" || fail "the desktop entry's icon is not $app_id"
grep -qx "Exec=quillo" "$entry" || fail "the desktop entry does not start the quillo launcher"
grep -qx "StartupWMClass=$window_class" "$entry" || fail "StartupWMClass is not the app's window class $window_class"

metainfo="share/metainfo/$app_id.metainfo.xml"
expect_file "$metainfo"
appstreamcli validate --no-net "$prefix/$metainfo" || fail "appstreamcli rejects the AppStream metadata"

# Icons: the scalable drawing and the bitmap sizes, each PNG as large as its folder says.
expect_file "share/icons/hicolor/scalable/apps/$app_id.svg"
for size in 16 22 24 32 48 64 128 256 512; do
  png="share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  expect_file "$png"
  if [ -f "$prefix/$png" ]; then
    file "$prefix/$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a $size x $size PNG"
  fi
done

# The package's documents: the copyright file, the changelog and the launcher's manual page, both compressed.
expect_file share/doc/quillo/copyright
for document in share/doc/quillo/changelog.gz share/man/man1/quillo.1.gz; do
  expect_file "$document"
  if [ -f "$prefix/$document" ]; then
    gzip -t "$prefix/$document" || fail "$document is not gzip data"
  fi
done

# The installed app's helper lookup, through a probe placed beside it, started from a folder with no Vendor paths
# and without the override variables unless a check sets them.
cp "$probe" "$appdir/lookup-probe"
mkdir "$work/elsewhere"
lookup() { # [VARIABLE=value...]
  (cd "$work/elsewhere" && env -u QUILLO_IOS_BINARY -u QUILLO_MOVE_BINARY "$@" "$appdir/lookup-probe" 2>/dev/null)
}
expect_lookup() { # <what> <dictionary: app|shipped> <expected quillo-ios> <expected quillo-move> [VARIABLE=value...]
  local what=$1 dictionary=$2 tool=$3 mover=$4 found
  shift 4
  found=$(lookup "$@" | sed -n "s/^$dictionary //p")
  [ "$found" = "$(printf 'quillo-ios %s\nquillo-move %s' "$tool" "$mover")" ] || fail "$what: the lookup under the $dictionary digests found
$found"
}
expect_lookup "as installed" app "$appdir/quillo-ios" "$appdir/quillo-move"
expect_lookup "as installed" shipped "$appdir/quillo-ios" "$appdir/quillo-move"

# A device tool of one's own in QUILLO_IOS_BINARY: an app that records no digests (a development build, the
# package) runs it; one that records them refuses it and keeps to the installed copy.
printf '#!/bin/sh\n' >"$work/own-tool"
chmod +x "$work/own-tool"
if [ "$records_digests" = 1 ]; then
  expect_lookup "QUILLO_IOS_BINARY" app "$appdir/quillo-ios" "$appdir/quillo-move" QUILLO_IOS_BINARY="$work/own-tool"
else
  expect_lookup "QUILLO_IOS_BINARY" app "$work/own-tool" "$appdir/quillo-move" QUILLO_IOS_BINARY="$work/own-tool"
fi

# The digest check in the installed layout: a copy swapped for the other helper is refused.
cp "$appdir/quillo-move" "$work/mover"
cp "$appdir/quillo-ios" "$appdir/quillo-move"
expect_lookup "mover swapped for the device tool" shipped "$appdir/quillo-ios" "-"
cp "$work/mover" "$appdir/quillo-move"
cp "$appdir/quillo-ios" "$work/device-tool"
cp "$work/mover" "$appdir/quillo-ios"
expect_lookup "device tool swapped for the mover" shipped "-" "$appdir/quillo-move"
cp "$work/device-tool" "$appdir/quillo-ios"
expect_lookup "both restored" shipped "$appdir/quillo-ios" "$appdir/quillo-move"

# An app built to record digests carries exactly those the probe checked with, which are those of the installed files;
# any other app (a development build, the package) records none.
while read -r _ name digest; do
  [ "$(sha256sum "$appdir/$name" | cut -d' ' -f1)" = "$digest" ] || fail "the recorded digest of $name is not its file's"
  if [ "$records_digests" = 1 ]; then
    grep -qa "\"$name\": \"$digest\"" "$appdir/Quillo" || fail "the installed app does not record the digest of $name"
  fi
done < <(lookup | grep '^digest ')
if [ "$records_digests" != 1 ] && grep -qa '"QuilloHelperHashes"' "$appdir/Quillo"; then
  fail "an app built without QUILLO_EMBED_HELPER_HASHES records digests"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed layout, desktop entry, metadata, icons, documents and helper digests are as they ship"
