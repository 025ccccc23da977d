#!/bin/sh
# Builds the Debian package from an already built tree and checks it as an installed
# system sees it: unpacked into a scratch root, the programs run there, the desktop
# entry validates, the file type maps a playbook, the manuals render and lintian
# finds no errors.
# Usage: check_package.sh BUILD_DIR VERSION
set -eu
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Packaged into the scratch folder, so a test run leaves no package in the build tree.
if ! (cd "$build" && cpack -G DEB -B "$scratch/package") >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  fail "cpack could not build the package"
fi
deb=$(ls "$scratch"/package/velkaro_*.deb)
echo "package: $(basename "$deb")"
root=$scratch/root
dpkg -x "$deb" "$root"
dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' || fail "the Qt libraries are not among the dependencies"

# The programs run from the unpacked tree.
for program in velkaro velkaro-book; do
  got=$("$root/usr/bin/$program" --version)
  [ "$got" = "$program $version" ] || fail "$program --version printed '$got'"
done
"$root/usr/bin/velkaro-book" list "$root/usr/share/velkaro/plays.sit" >"$scratch/list.txt" \
  || fail "velkaro-book list of the installed sample failed"
grep -q 'Horns' "$scratch/list.txt" || fail "the installed sample lists no play Horns"
# The drawing commands run the installed helper, which loads the installed encoders.
dpkg-deb --field "$deb" Depends | grep -q 'libavcodec' || fail "the video libraries are not among the dependencies"
"$root/usr/bin/velkaro-book" animate "$root/usr/share/velkaro/plays.sit" 1 -o "$scratch/play.gif" --width 160 \
  >/dev/null || fail "velkaro-book animate of the installed sample failed"
[ -s "$scratch/play.gif" ] || fail "velkaro-book animate wrote no animation"
for sample in forms.sit Defense.sit; do
  [ -f "$root/usr/share/velkaro/$sample" ] || fail "$sample is not installed"
done
for size in 16x16 32x32 48x48 256x256 scalable; do
  ls "$root/usr/share/icons/hicolor/$size/apps/velkaro."* >/dev/null 2>&1 || fail "no $size icon"
done

desktop-file-validate "$root/usr/share/applications/velkaro.desktop" || fail "the desktop entry is not valid"

# The file type in a database built as an installed system builds it, from the
# system's types and ours: another program's *.sit must not take playbooks over.
mkdir -p "$scratch/share/mime" "$scratch/home" "$scratch/files"
cp -r /usr/share/mime/packages "$scratch/share/mime/"
cp "$root/usr/share/mime/packages/velkaro.xml" "$scratch/share/mime/packages/"
XDG_DATA_DIRS="$scratch/share" update-mime-database "$scratch/share/mime"
cp "$root/usr/share/velkaro/plays.sit" "$scratch/files/Plays.sit"
cp "$root/usr/share/velkaro/plays.sit" "$scratch/files/playbook-without-extension"
printf 'Notes\nnothing like a play\n' >"$scratch/files/notes.sit.txt"
for case in Plays.sit:application/x-velkaro-playbook playbook-without-extension:application/x-velkaro-playbook \
            notes.sit.txt:text/plain; do
  file=${case%%:*}
  type=$(XDG_DATA_HOME="$scratch/home" XDG_DATA_DIRS="$scratch/share" xdg-mime query filetype "$scratch/files/$file")
  [ "$type" = "${case#*:}" ] || fail "xdg-mime says $file is '$type'"
done

for page in velkaro velkaro-book; do
  text=$(MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>&1) || fail "man -l $page failed"
  echo "$text" | grep -q -- '--version' || fail "the $page manual lacks --version: $text"
done
MANWIDTH=80 man -l "$root/usr/share/man/man1/velkaro-book.1.gz" 2>/dev/null | grep -q 'velkaro-book list FILE' \
  || fail "the velkaro-book manual lacks the list command"

# Errors fail; warnings and notes are printed for a reader.
lintian --fail-on error --no-tag-display-limit "$deb" || fail "lintian reports errors"
echo "package checked"
