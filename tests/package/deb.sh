#!/bin/sh
# The Debian package as an operator's machine gets it: built from the
# release build by scripts/package, lintian-clean at the error level,
# installed with dpkg -i; an unprivileged user in group lp runs
# `vardlink --version` and a `vardlink send` on the simulated controller,
# with the delays read from /var/lib/vardlink and the log line written to
# /var/log/vardlink; removing keeps that state, purging leaves nothing.
# Usage: deb.sh RELEASE_BUILD WIRE_CHECK. Needs root (it installs).
# Exit 0 passed, 77 skipped (the reason printed), else failed.
set -u
BUILD=$(realpath "$1")
WIRE_CHECK=$(realpath "$2")
SRC=$(cd "$(dirname "$0")/../.." && pwd)
skip() {
    echo "SKIPPED: the package test: $*"
    exit 77
}
fail() {
    echo "FAIL: $*"
    exit 1
}
[ "$(id -u)" = 0 ] || skip "it installs a package and needs root"
for tool in dpkg dpkg-deb dpkg-shlibdeps lintian setpriv; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/deps installs it)"
done
getent group lp >/dev/null || skip "this system has no group lp"
if dpkg-query -W -f='${Status}' vardlink 2>/dev/null | grep -q installed; then
    skip "vardlink is installed on this machine; the test would replace it"
fi
for path in /usr/lib/vardlink /var/lib/vardlink /var/log/vardlink /usr/bin/vardlink; do
    [ -e "$path" ] || [ -L "$path" ] && skip "$path is there already; the test would take it over"
done

T=$(mktemp -d /tmp/vardlink-deb-XXXXXX) && chmod 0755 "$T"
cleanup() {
    dpkg --purge vardlink >/dev/null 2>&1
    rm -rf "$T"
}
trap cleanup EXIT

DEB=$(sh "$SRC/scripts/package" "$BUILD" "$T") || fail "scripts/package failed"
case $DEB in */vardlink_*_"$(dpkg --print-architecture)".deb) ;; *) fail "the package is named $DEB" ;; esac
lintian --tag-display-limit 0 "$DEB" >"$T/lintian.txt" 2>&1
grep '^E:' "$T/lintian.txt" && fail "lintian reports errors"
sed -n 's/^\(W: .*\)/lintian: \1/p' "$T/lintian.txt"
dpkg-deb -f "$DEB" Depends | grep -q 'libncursesw6' || fail "the dependencies were not read from the binary"

dpkg -i "$DEB" >"$T/dpkg.txt" 2>&1 || fail "dpkg -i: $(cat "$T/dpkg.txt")"
for dir in /var/lib/vardlink /var/log/vardlink; do
    [ "$(stat -c '%G %a' "$dir")" = "lp 2775" ] || fail "$dir is $(stat -c '%G %a' "$dir")"
done
[ "$(readlink /usr/bin/vardlink)" = ../lib/vardlink/vardlink ] || fail "/usr/bin/vardlink is no relative link"
grep -qx ppdev /usr/lib/modules-load.d/vardlink.conf && grep -qx parport_pc /usr/lib/modules-load.d/vardlink.conf ||
    fail "the drivers are not loaded at boot"
[ -f /usr/share/man/man1/vardlink.1.gz ] && [ -f /usr/share/doc/vardlink/copyright ] || fail "no manual page or copyright"

# The delays an operator set (strobe 2, after a character 3, after a line
# feed 20 ms): the wire shows they were read, the defaults would be refused.
printf '\001\000\002\000\003\000\024\000\001\000\144\000' >/var/lib/vardlink/VARDLINK.ini
chgrp lp /var/lib/vardlink/VARDLINK.ini && chmod 0664 /var/lib/vardlink/VARDLINK.ini
mkdir "$T/work" && chmod 1777 "$T/work"
printf 'O7\nG01 X10 Y20 F300\nM30\n' >"$T/work/PART.NC"
as_operator() { (cd "$T/work" && setpriv --reuid=nobody --regid=nogroup --groups=lp --inh-caps=-all "$@"); }
version=$(as_operator /usr/bin/vardlink --version) || fail "vardlink --version failed"
[ "$version" = "$("$BUILD/vardlink" --version)" ] || fail "the installed program says: $version"
as_operator env VARDLINK_PORT="sim:capture=$T/work/cap.bin,log=$T/work/wire.log" \
    vardlink send PART.NC >"$T/send.txt" 2>&1 || fail "vardlink send as a user in lp: $(cat "$T/send.txt")"
cmp -s "$T/work/cap.bin" "$T/work/PART.NC" || fail "the capture differs from the file"
"$WIRE_CHECK" --sim-log "$T/work/wire.log" --file "$T/work/PART.NC" --delays 2,3,20 --expect transfer ||
    fail "the wire does not show the delays of /var/lib/vardlink/VARDLINK.ini"
grep -q 'PART.NC; 24 bytes; CRC-32 [0-9A-F]*; complete; ' /var/log/vardlink/VARDLINK.log ||
    fail "no log line in /var/log/vardlink: $(cat /var/log/vardlink/VARDLINK.log 2>&1); send said: $(cat "$T/send.txt")"
[ -L /usr/lib/vardlink/VARDLINK.log ] && [ -L /usr/lib/vardlink/VARDLINK.ini ] || fail "a link was replaced by a file"

# Removing keeps the operator's state; purging takes everything.
dpkg -r vardlink >"$T/dpkg.txt" 2>&1 || fail "dpkg -r: $(cat "$T/dpkg.txt")"
[ -f /var/lib/vardlink/VARDLINK.ini ] && [ -f /var/log/vardlink/VARDLINK.log ] || fail "removal took the state"
[ -e /usr/lib/vardlink ] && fail "removal left /usr/lib/vardlink: $(ls -la /usr/lib/vardlink)"
dpkg --purge vardlink >"$T/dpkg.txt" 2>&1 || fail "dpkg --purge: $(cat "$T/dpkg.txt")"
for path in /usr/lib/vardlink /usr/bin/vardlink /var/lib/vardlink /var/log/vardlink \
    /usr/lib/modules-load.d/vardlink.conf /usr/share/doc/vardlink /usr/share/man/man1/vardlink.1.gz; do
    [ -e "$path" ] || [ -L "$path" ] && fail "$path is left after the purge"
done
dpkg-query -W vardlink >/dev/null 2>&1 && fail "dpkg still knows the package"
echo "package: $(basename "$DEB"), $(du -k "$DEB" | cut -f1) KiB, lintian: $(grep -c '^E:' "$T/lintian.txt") errors, $(grep -c '^W:' "$T/lintian.txt") warnings"
echo "PASS"
