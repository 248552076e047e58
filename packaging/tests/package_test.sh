#!/usr/bin/env bash
# The Debian package, built from the build folder given as $1 the way scripts/package builds
# it: lintian finds no error in it; it holds every file a user needs where Debian keeps it;
# the programs run from the unpacked package and find its AppInfo.ini there; the manual
# pages format without warnings and describe every option the programs' --help lists; the
# desktop entry is valid and starts a program of the package.
set -euo pipefail

build=$(cd "${1:?usage: package_test.sh BUILD_FOLDER}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zeimon-package-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# 1. The package.
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAILED: cpack" >&2
  exit 1
fi
debs=("$work"/out/zeimon_*.deb)
[ -f "${debs[0]}" ] || { echo "FAILED: cpack made no zeimon_*.deb" >&2; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends

# 2. lintian: no error. The warnings and informational tags left are printed; the package's
# notes explain each of them.
command -v lintian >/dev/null || { echo "FAILED: lintian is not installed (scripts/setup installs it)" >&2; exit 1; }
lintian --allow-root --display-info --fail-on error "$deb" >"$work/lintian.log" 2>&1 || fail "lintian found errors"
cat "$work/lintian.log"

# 3. Where the files are.
root=$work/root
dpkg-deb -x "$deb" "$root"
control=$work/control
dpkg-deb -e "$deb" "$control"
expected=(
  usr/bin/zeimon-rendo
  usr/bin/zeimon-data
  usr/bin/zeimon-export
  usr/bin/zeimon-admin
  usr/lib/x86_64-linux-gnu/firebird/3.0/plugins/udr/libzeimon_udr.so
  usr/share/zeimon/AppInfo.ini
  usr/share/zeimon/progress.avi
  usr/share/zeimon/help/file01.html
  usr/share/zeimon/help/kyoyudata.html
  usr/share/applications/zeimon-rendo.desktop
  usr/share/applications/zeimon-data.desktop
  usr/share/icons/hicolor/scalable/apps/zeimon-rendo.svg
  usr/share/icons/hicolor/scalable/apps/zeimon-data.svg
  usr/share/man/man1/zeimon-rendo.1.gz
  usr/share/man/man1/zeimon-data.1.gz
  usr/share/man/man1/zeimon-export.1.gz
  usr/share/man/man1/zeimon-admin.1.gz
  usr/share/doc/zeimon/copyright
  usr/share/doc/zeimon/changelog.gz
)
for path in "${expected[@]}"; do
  [ -f "$root/$path" ] || fail "the package has no /$path"
done
# The configuration is made by the maintainer scripts, never shipped (dpkg would own it).
[ ! -e "$root/etc" ] || fail "the package ships files in /etc"
for script in postinst postrm; do
  [ -x "$control/$script" ] || fail "the package has no $script"
  sh -n "$control/$script" || fail "$script is not a valid shell script"
done
grep -q '^Depends:.*firebird3.0-server-core' "$control/control" || fail "Depends does not name the engine"
grep -q '^Depends:.*libqt6widgets6' "$control/control" || fail "Depends does not name the Qt libraries (shlibdeps)"

# 4. The programs from the unpacked package.
bin=$root/usr/bin
"$bin/zeimon-export" --help >"$work/export-help.txt" || fail "zeimon-export --help exits $?"
grep -q -- '--operator' "$work/export-help.txt" || fail "zeimon-export --help does not describe --operator"
"$bin/zeimon-data" --help >"$work/data-help.txt" || fail "zeimon-data --help exits $?"
grep -q 'データの選択' "$work/data-help.txt" || fail "zeimon-data --help does not name the program"
"$bin/zeimon-admin" --help >"$work/admin-help.txt" || fail "zeimon-admin --help exits $?"
grep -q '^  init ' "$work/admin-help.txt" || fail "zeimon-admin --help does not describe init"
# The export finds the package's AppInfo.ini (the product's title appears in the version
# message) and stops at the empty registry, before any database.
: >"$work/registry.ini"
status=0
ZEIMON_COMMON_APPDATA=$work/common ZEIMON_REGISTRY=$work/registry.ini ZEIMON_PASSWORD=unused \
  XDG_RUNTIME_DIR=$work "$bin/zeimon-export" --operator 10 --data "$work/none" --out "$work/out.xml" \
  2>"$work/export-run.txt" || status=$?
[ "$status" -eq 2 ] || fail "zeimon-export without a registry exits $status, not 2"
grep -q 'インストールされている「ルミナ財務」のバージョンに対応していません' "$work/export-run.txt" ||
  { cat "$work/export-run.txt" >&2; fail "zeimon-export from the package did not read its AppInfo.ini"; }

# 5. Manual pages: formatted as lintian formats them, without a warning, and every option of
# the programs' --help has an entry.
for page in zeimon-rendo zeimon-data zeimon-export zeimon-admin; do
  file=$root/usr/share/man/man1/$page.1.gz
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null) ||
    fail "man cannot format $page.1"
  [ -z "$warnings" ] || fail "$page.1 formats with warnings: $warnings"
done
options_missing() {  # $1 manual page, then the --help texts
  local page=$1 text option
  shift
  text=$(zcat "$root/usr/share/man/man1/$page.1.gz" | sed 's/\\-/-/g')
  for option in $(cat "$@" | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$option\\b" <<<"$text" || fail "$page.1 does not describe $option (listed by --help)"
  done
}
options_missing zeimon-export "$work/export-help.txt"
options_missing zeimon-data "$work/data-help.txt"
for command in init add-operator create-dataset add-asset demo; do
  "$bin/zeimon-admin" "$command" --help >"$work/admin-$command.txt" || fail "zeimon-admin $command --help exits $?"
done
options_missing zeimon-admin "$work"/admin-*.txt

# 6. The desktop entries: valid, named, in Office, starting a program of the package with an
# icon of the package.
desktop_entry() {  # $1 program, $2 the name in the menu
  local desktop=$root/usr/share/applications/$1.desktop exec_line icon
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $1.desktop"
  fi
  grep -qx "Name=$2" "$desktop" || fail "$1.desktop is not named $2"
  grep -qx 'Categories=Office;Finance;' "$desktop" || fail "$1.desktop is not in Office/Finance"
  exec_line=$(sed -n 's/^Exec=//p' "$desktop")
  [ -x "$bin/${exec_line%% *}" ] || fail "$1.desktop starts \"$exec_line\", which the package does not hold"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the icon $icon of $1.desktop is not in the package"
}
desktop_entry zeimon-rendo 連動データの作成
desktop_entry zeimon-data データの選択

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed"
