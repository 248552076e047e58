#!/usr/bin/env bash
# The install script of the package under the umask of whoever runs it: the product's common
# folder, every one of its parents that the script makes, and the configuration folder each get
# the mode they are meant to have, never the caller's umask (0777 under umask 000). The script
# is the package's own postinst.in with its folders moved into a temporary folder and the group
# of the caller, so the test runs without root and without touching the system.
set -euo pipefail

template=${1:?usage: postinst_test.sh POSTINST_IN}
work=$(mktemp -d "${TMPDIR:-/tmp}/zeimon-postinst-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

mode_of() { stat -c '%a' "$1"; }

group=$(id -gn)
common=$work/var/lib/corvel/vovizavorad
etc=$work/etc/zeimon
mkdir -m 0755 "$work/etc"
sed -e "s|@ZR_USERS_GROUP@|$group|g" -e "s|@ZR_CONFIG_DIR@|$etc|g" -e "s|@ZR_COMMON_DIR@|$common|g" \
  "$template" >"$work/postinst"

for mask in 000 022 077; do
  rm -rf "$work/var" "$etc"
  if ! (umask "$mask" && sh "$work/postinst" configure) 2>"$work/postinst.err"; then
    cat "$work/postinst.err" >&2
    fail "postinst configure under umask $mask exits with an error"
    continue
  fi
  for parent in "$work/var" "$work/var/lib" "$work/var/lib/corvel"; do
    [ "$(mode_of "$parent")" = 755 ] || fail "umask $mask: ${parent#"$work"} has mode $(mode_of "$parent"), not 755"
  done
  [ "$(mode_of "$common")" = 2770 ] || fail "umask $mask: the common folder has mode $(mode_of "$common"), not 2770"
  [ "$(mode_of "$etc")" = 755 ] || fail "umask $mask: ${etc#"$work"} has mode $(mode_of "$etc"), not 755"
  [ "$(mode_of "$etc/cipher.key")" = 640 ] || fail "umask $mask: cipher.key has mode $(mode_of "$etc/cipher.key")"
  [ "$(mode_of "$etc/udr-roots.conf")" = 644 ] || fail "umask $mask: udr-roots.conf has mode $(mode_of "$etc/udr-roots.conf")"
done

# A second configure keeps what is there, modes included.
chmod 0750 "$work/var/lib/corvel"
(umask 000 && sh "$work/postinst" configure) 2>/dev/null || fail "a second configure exits with an error"
[ "$(mode_of "$work/var/lib/corvel")" = 750 ] || fail "a second configure changed the mode of an existing folder"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "postinst checks passed"
