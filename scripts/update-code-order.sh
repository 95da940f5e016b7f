#!/usr/bin/env bash
# Writes app/gui/shell/code_order.txt: the functions of `Quillo` that run while it starts and settles, which the link
# lays out in one stretch at the end of the program's code. The kernel maps a program's code some 64 KB around each
# page it touches, so functions the start runs scattered among the rest would bring nearly all of the code into memory.
#
# The app is started as the window benchmark starts it (its full state file, the fake device tool showing a ready
# iPhone) under valgrind's callgrind, offscreen and, where Xvfb is installed, on the xcb platform, and once more
# offscreen as a first run (no state file: the first-run guide), for 45 s each (under valgrind that is the first few
# seconds of a normal run), then ended as a user ends it. Every function any run executed is listed. Run it on a full build (./scripts/build.sh) after changes to what the start runs, then
# rebuild: functions the list does not name are laid out with the rest of the code and still work the same.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$root/build}"
app="$build/bin/Quillo"
order="$root/app/gui/shell/code_order.txt"
for program in "$app" "$build/bin/window_benchmarks"; do
  [ -x "$program" ] || { echo "update-code-order: $program is missing: build everything first" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "update-code-order: valgrind is missing (scripts/install-deps.sh --all)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The benchmark makes the app's home and starts the app through this stand-in, which keeps a copy of the home and of
# the environment it was given.
cat >"$work/capture" <<EOF
#!/usr/bin/env bash
if [ ! -e "$work/environment" ]; then cp -a "\$HOME" "$work/home"; env -0 >"$work/environment"; fi
exec "$app" "\$@"
EOF
chmod +x "$work/capture"
QUILLO_BENCHMARK_APP="$work/capture" "$build/bin/window_benchmarks" \
  --benchmark_filter='StartBesideHelloWorld/offscreen/' >/dev/null 2>&1

# The copied home stands where the benchmark's was: the fakes' configurations name their folder.
old_home=$(tr '\0' '\n' <"$work/environment" | sed -n 's/^HOME=//p')
grep -rlF "$old_home" "$work/home" | xargs -r sed -i "s#$old_home#$work/home#g"
environment=()
while IFS= read -r -d '' line; do
  case "$line" in
    QUILLO_BENCHMARK_APP=* | DISPLAY=* | WAYLAND_DISPLAY=*) ;;
    *) environment+=("${line//$old_home/$work/home}") ;;
  esac
done <"$work/environment"

profile() { # platform, the command that starts the app
  local platform=$1
  shift
  echo "update-code-order: the app's start on the $platform platform under callgrind (about a minute)"
  # The app ends through its quit sequence on SIGTERM, and callgrind writes its profile as it exits.
  env -i "${environment[@]}" QT_QPA_PLATFORM="$platform" "$@" timeout --signal=TERM --kill-after=60 45 \
    valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/callgrind.$platform" "$app" \
    >/dev/null 2>&1 || true
}
profile offscreen
if command -v xvfb-run >/dev/null; then
  profile xcb xvfb-run --auto-servernum --server-args='-screen 0 1920x1080x24'
fi
# A first run: the same home without the state file, the window under the first-run guide.
cp -a "$work/home" "$work/first-home"
rm -f "$work/first-home/.local/share/Quillo/state.json"
grep -rlF "$work/home" "$work/first-home" | xargs -r sed -i "s#$work/home#$work/first-home#g"
environment=("${environment[@]//$work\/home/$work/first-home}")
profile offscreen-first-run env QT_QPA_PLATFORM=offscreen

python3 - "$order" "$work"/callgrind.* <<'EOF'
import re, sys

def executed(path):
    """The names of the app's functions that ran (callgrind's compressed names expanded)."""
    objects, functions, names = {}, {}, set()
    current_object = current_function = None
    call_line = False

    def expand(table, text):
        match = re.match(r"\((\d+)\)(?: (.*))?$", text)
        if not match:
            return text
        if match.group(2) is not None:
            table[match.group(1)] = match.group(2)
        return table.get(match.group(1))

    with open(path, errors="replace") as profile:
        for line in profile:
            line = line.rstrip("\n")
            if line.startswith("ob="):
                current_object = expand(objects, line[3:])
            elif line.startswith("fn="):
                current_function = expand(functions, line[3:])
            elif line.startswith("cob="):
                expand(objects, line[4:])
            elif line.startswith("cfn="):
                expand(functions, line[4:])
            elif line.startswith("calls="):
                call_line = True  # the next cost line is the call's, not this function's own
            elif line[:1].isdigit() or line[:1] in "+-*":
                if not call_line and current_object and current_object.endswith("/Quillo"):
                    names.add(re.sub(r"'\d+$", "", current_function))
                call_line = False
    return names

names = set()
for path in sys.argv[2:]:
    names |= {name for name in executed(path) if name.startswith("_Z")}
# A thunk shares the section of the function it adjusts `this` for; a complete-object constructor or destructor that
# of the base-object one.
for name in list(names):
    names.add(re.sub(r"^_ZT[hv](?:n?\d+_)+", "_Z", name))
for name in list(names):
    for complete, base in (("C1E", "C2E"), ("C1I", "C2I"), ("D1E", "D2E"), ("D1I", "D2I")):
        if complete in name:
            names.add(name.replace(complete, base))
with open(sys.argv[1], "w") as order:
    # Static initialisers and main first: each object file has its own, and they all run at start.
    order.write(".text.startup.*\n")
    order.writelines(f".text.{name}\n" for name in sorted(names))
print(f"update-code-order: {len(names)} functions in {sys.argv[1]}")
EOF
