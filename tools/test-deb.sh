#!/bin/sh
# Builds the Debian package and tries what it holds: its files at their paths, the
# manual, the desktop entry, the copyright, and the program on the sample (--check,
# a headless run started as the desktop entry starts it).
# In CI (CI=true, as root) the package is installed with apt-get and the installed
# program is tried; it stays installed. Anywhere else the package is unpacked into
# a temporary root and the program runs from there: nothing on the machine changes.
#   tools/test-deb.sh [BUILD_DIR]        (default: build)
set -eu
cd "$(dirname "$0")/.."
build_dir="${1:-build}"

fail() {
  echo "test-deb: FAILED: $*" >&2
  exit 1
}

command -v desktop-file-validate >/dev/null ||
  fail "desktop-file-validate is missing (tools/setup.sh --for-tests installs it)"
/usr/bin/python3 -c 'import debian.copyright' 2>/dev/null ||
  fail "Debian's python3-debian is missing (tools/setup.sh --for-tests installs it)"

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
# Everything the package holds lives under /usr.
dpkg-deb --contents "$deb" | awk '{ print $6 }' | grep -v -e '^\./$' -e '^\./usr/' &&
  fail "the package holds files outside /usr"

work="$(mktemp -d "${TMPDIR:-/tmp}/tfquiz-deb-XXXXXX")"
trap 'rm -rf "$work"' EXIT INT TERM

if [ "${CI:-}" = true ]; then
  [ "$(id -u)" -eq 0 ] || fail "in CI the package is installed, which needs root"
  # apt-get resolves the dependencies, fetching its lists only when it must;
  # --reinstall puts a rebuilt package of the same version in place of the one
  # installed before.
  export DEBIAN_FRONTEND=noninteractive
  if ! apt-get install -y --reinstall --no-install-recommends "$deb" >/dev/null; then
    apt-get update >/dev/null
    apt-get install -y --reinstall --no-install-recommends "$deb" >/dev/null || fail "apt-get install $deb"
  fi
  [ "$(dpkg-query -W -f='${Status}' tfquiz)" = "install ok installed" ] || fail "tfquiz is not installed"
  [ "$(dpkg -S /usr/bin/tfquiz | cut -d: -f1)" = tfquiz ] || fail "/usr/bin/tfquiz is not the package's"
  root=""
  tried="installs and runs"
else
  # The unpacked program runs on this machine's libraries and fonts, so each
  # dependency must be installed here in a version the package accepts.
  echo "$depends" | tr ',' '\n' | while read -r dependency; do
    [ -n "$dependency" ] || continue
    name="${dependency%% *}"
    installed="$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null || true)"
    case "$installed" in
      "install ok installed "*) ;;
      *) fail "$name, which the package needs, is not installed here" ;;
    esac
    case "$dependency" in
      *"("*")")
        relation="$(echo "$dependency" | sed 's/.*(\([<>=]*\) *\(.*\))/\1 \2/')"
        dpkg --compare-versions "${installed##* }" $relation ||
          fail "$name ${installed##* } is installed, the package needs $dependency" ;;
    esac
  done
  root="$work/root"
  dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x $deb"
  tried="unpacks and runs (nothing installed)"
fi

tfquiz="$root/usr/bin/tfquiz"
for file in "$tfquiz" "$root/usr/share/man/man1/tfquiz.1.gz" "$root/usr/share/tfquiz/TF.QST" \
    "$root/usr/share/applications/tfquiz.desktop" "$root/usr/share/icons/hicolor/256x256/apps/tfquiz.png" \
    "$root/usr/share/doc/tfquiz/copyright" \
    "$root/usr/share/doc/tfquiz/question-files.ja.md" "$root/usr/share/doc/tfquiz/question-files.en.md"; do
  [ -f "$file" ] || fail "${file#"$root"} is missing"
done
[ -x "$tfquiz" ] || fail "/usr/bin/tfquiz is not executable"

# The manual is gzip's and formats as man shows it, under its name.
gzip -t "$root/usr/share/man/man1/tfquiz.1.gz" || fail "the manual is not a whole gzip file"
MANWIDTH=80 man -l "$root/usr/share/man/man1/tfquiz.1.gz" > "$work/man.txt" 2> "$work/man.err" ||
  fail "man -l: $(cat "$work/man.err")"
grep -q '^NAME' "$work/man.txt" && grep -q 'tfquiz' "$work/man.txt" || fail "the manual shows no NAME"

# The copyright, in Debian's machine-readable format, puts every file under the
# project's licence, whose text is the LICENSE's.
/usr/bin/python3 - "$root/usr/share/doc/tfquiz/copyright" LICENSE <<'EOF' || fail "the copyright file"
import sys
from debian.copyright import Copyright
with open(sys.argv[1], encoding="utf-8") as f:
    copyright = Copyright(f, strict=True)
assert copyright.header.known_format(), "not in a format Debian knows: " + str(copyright.header.format)
program = copyright.find_files_paragraph("usr/bin/tfquiz")
assert program is not None and program.license.synopsis == "Expat", "no Expat licence for the program"
license_text = next(copyright.all_license_paragraphs()).license.text
with open(sys.argv[2], encoding="utf-8") as f:
    body = f.read().split("\n\n", 2)[2]  # after the title and the copyright line
assert " ".join(license_text.split()) == " ".join(body.split()), "the licence text is not LICENSE's"
EOF

# The desktop entry is valid and starts the program on the sample.
entry="$root/usr/share/applications/tfquiz.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
grep -q '^Exec=env DAT=/usr/share/tfquiz tfquiz$' "$entry" ||
  fail "the desktop entry does not start on the installed sample: $(grep '^Exec=' "$entry")"
grep -q '^Icon=tfquiz$' "$entry" || fail "the desktop entry names another icon"
sample_directory="$root$(sed -n 's/^Exec=env DAT=\([^ ]*\) tfquiz$/\1/p' "$entry")"

cd "$work"
"$tfquiz" --version | grep -q '^tfquiz ' || fail "tfquiz --version"

# The sample loads without a single warning.
"$tfquiz" --check "$sample_directory/TF.QST" > check.out 2> check.err || fail "tfquiz --check: $(cat check.err)"
[ ! -s check.err ] || fail "tfquiz --check warns about the sample: $(cat check.err)"
tail -n 1 check.out | grep -q '^questions: [1-9]' || fail "tfquiz --check: $(tail -n 1 check.out)"

# A headless run with the desktop entry's DAT: the title, question 1 of the full
# test, a stop, the results, the quit.
cat > script <<'EOF'
screen
key 1
screen
key 1 Esc
screen
key Space 4
EOF
status=0
env -u DISPLAY -u WAYLAND_DISPLAY DAT="$sample_directory" "$tfquiz" --script=script --mute \
  > run.out 2> run.err || status=$?
[ "$status" -eq 0 ] || fail "the headless run ended with status $status: $(cat run.err)"
grep -qF "ファイル：$sample_directory\\TF.QST" run.out || fail "the title does not show the sample"
first_question="$(head -n 1 check.out | cut -f3 | cut -c1-20)"
LC_ALL=C grep -qF "$first_question" run.out || fail "question 1 ($first_question) was not asked"
grep -q '問題数：   1' run.out || fail "the results do not count one question"

# The window comes from its module beside the program's libraries: without a display
# SDL itself says no, not the loader.
status=0
env -u WAYLAND_DISPLAY DISPLAY=:97 SDL_VIDEODRIVER=x11 "$tfquiz" --frontend=sdl --mute \
  </dev/null > window.out 2> window.err || status=$?
[ "$status" -eq 1 ] || fail "a window without a display ended with status $status"
grep -q 'module' window.err && fail "the window module did not load: $(cat window.err)"

echo "test-deb: the package $tried"
