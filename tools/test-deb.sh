#!/bin/sh
# Builds the Debian package, installs it with apt-get and tries the installed
# program: the sample question file through --check, a headless run, the files
# around it. For CI, as root; elsewhere it says so and does nothing. The package
# stays installed afterwards; nothing else on the machine is changed.
#   tools/test-deb.sh [BUILD_DIR]        (default: build)
set -eu
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "test-deb: skipped: installing the package needs root (run it as root, as CI does)"
  exit 0
fi
build_dir="${1:-build}"

fail() {
  echo "test-deb: FAILED: $*" >&2
  exit 1
}

tools/setup.sh "$build_dir"
rm -f "$build_dir"/tfquiz_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
set -- "$build_dir"/tfquiz_*.deb
[ -f "$1" ] || fail "cpack made no tfquiz_*.deb in $build_dir"
deb="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
echo "test-deb: built $deb"

depends="$(dpkg-deb --field "$deb" Depends)"
for needed in libsdl2-2.0-0 libfreetype6 libpng16-16 xfonts-shinonome; do
  echo "$depends" | grep -q "$needed" || fail "the package does not depend on $needed: $depends"
done

# apt-get resolves the dependencies, fetching its lists only when it must; --reinstall
# puts a rebuilt package of the same version in place of the one installed before.
export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y --reinstall --no-install-recommends "$deb" >/dev/null; then
  apt-get update >/dev/null
  apt-get install -y --reinstall --no-install-recommends "$deb" >/dev/null || fail "apt-get install $deb"
fi
[ "$(dpkg-query -W -f='${Status}' tfquiz)" = "install ok installed" ] || fail "tfquiz is not installed"
tfquiz=/usr/bin/tfquiz
[ "$(dpkg -S "$tfquiz" | cut -d: -f1)" = tfquiz ] || fail "$tfquiz is not the package's"

for file in /usr/share/man/man1/tfquiz.1.gz /usr/share/tfquiz/TF.QST \
    /usr/share/applications/tfquiz.desktop /usr/share/icons/hicolor/256x256/apps/tfquiz.png \
    /usr/share/doc/tfquiz/question-files.ja.md /usr/share/doc/tfquiz/question-files.en.md; do
  [ -f "$file" ] || fail "$file is missing"
done
grep -q '^Exec=env DAT=/usr/share/tfquiz tfquiz$' /usr/share/applications/tfquiz.desktop ||
  fail "the desktop entry does not start on the installed sample"

work="$(mktemp -d "${TMPDIR:-/tmp}/tfquiz-deb-XXXXXX")"
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"

"$tfquiz" --version | grep -q '^tfquiz ' || fail "tfquiz --version"

# The sample loads without a single warning.
"$tfquiz" --check /usr/share/tfquiz/TF.QST > check.out 2> check.err || fail "tfquiz --check: $(cat check.err)"
[ ! -s check.err ] || fail "tfquiz --check warns about the sample: $(cat check.err)"
tail -n 1 check.out | grep -q '^questions: [1-9]' || fail "tfquiz --check: $(tail -n 1 check.out)"

# A headless run on the installed program and sample: the title, question 1 of the
# full test, a stop, the results, the quit.
cat > script <<'EOF'
screen
key 1
screen
key 1 Esc
screen
key Space 4
EOF
status=0
env -u DISPLAY -u WAYLAND_DISPLAY DAT=/usr/share/tfquiz "$tfquiz" --script=script --mute \
  > run.out 2> run.err || status=$?
[ "$status" -eq 0 ] || fail "the headless run ended with status $status: $(cat run.err)"
grep -q 'ファイル：/usr/share/tfquiz\\TF.QST' run.out || fail "the title does not show the sample"
first_question="$(head -n 1 check.out | cut -f3 | cut -c1-20)"
LC_ALL=C grep -qF "$first_question" run.out || fail "question 1 ($first_question) was not asked"
grep -q '問題数：   1' run.out || fail "the results do not count one question"

echo "test-deb: the package installs and runs"
