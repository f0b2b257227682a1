#!/usr/bin/env bash
# The Debian package: its contents and Depends, and the installed programs, unpacked into a fresh root, keeping
# their data in the user's home folder.
#   deb-test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$source_dir/scripts/package" --build-dir "$build_dir" --out "$tmp/dist" >/dev/null
deb=$(ls "$tmp"/dist/ravikpro_*.deb)

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/ravikpro ./usr/bin/ravikpro-cli ./usr/bin/ravikpro-sim \
    ./usr/share/applications/ravikpro.desktop ./usr/share/icons/hicolor/scalable/apps/ravikpro.svg \
    ./usr/share/icons/hicolor/48x48/apps/ravikpro.png ./usr/share/ravikpro/Report/Rep1.fr3; do
    grep -qxF "$f" <<<"$contents" || fail "$f is not in the package"
done
grep -q "_tests$\|/bench_" <<<"$contents" && fail "tests or benchmarks in the package"

depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6core6 libqt6widgets6 libqt6sql6 libqt6sql6-sqlite libqt6sql6-psql qt6-qpa-plugins fonts-dejavu-core \
    qt6-translations-l10n libzip4; do
    grep -q "\b$d\b" <<<"$depends" || fail "Depends lacks $d: $depends"
done
dpkg-deb -f "$deb" Description | grep -q dialout || fail "the description does not name the group dialout"

dpkg -x "$deb" "$tmp/root"
grep -q "^Categories=.*Office;Finance;" "$tmp/root/usr/share/applications/ravikpro.desktop" ||
    fail "desktop entry categories"
export HOME="$tmp/home"
unset XDG_DATA_HOME
mkdir -p "$HOME"
version=$("$tmp/root/usr/bin/ravikpro-cli" --version)
[ "$version" = "ravikpro-cli 2.0" ] || fail "ravikpro-cli --version printed: $version"

# Started from somewhere else, the installed programs keep their data in the home folder.
cd "$tmp"
"$tmp/root/usr/bin/ravikpro-cli" registers add КР00012345 LAN 127.0.0.1
QT_QPA_PLATFORM=offscreen "$tmp/root/usr/bin/ravikpro" --screenshot "$tmp/shots" 2>"$tmp/app.err" ||
    fail "ravikpro --screenshot: $(cat "$tmp/app.err")"
data="$HOME/.local/share/ravikpro"
[ -f "$data/bazes/bazess.db" ] || fail "no database in $data"
[ -f "$data/Report/Rep1.fr3" ] || fail "no report templates in $data"
[ -f "$tmp/shots/tab1.png" ] || fail "no screenshot"
[ ! -e "$tmp/bazes" ] || fail "the data went to the current folder"
[ "$("$tmp/root/usr/bin/ravikpro-cli" registers | cut -f1)" = "КР00012345" ] || fail "the window and the CLI differ"
echo "package ok: $(basename "$deb")"
