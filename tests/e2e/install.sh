#!/bin/sh
# The installed layout, as an operator gets it: `cmake --install` with a
# DESTDIR puts exactly the program, its two help files, the command link and
# the manual page in place; the program started through PREFIX/bin/vardlink
# from another folder shows the help installed beside it and saves its
# settings there, not in the working folder.
BIN=$1
. "$(dirname "$0")/lib/common.sh"
BUILD=$(dirname "$BIN")

DESTDIR="$E2E_TMP/dest" cmake --install "$BUILD" --prefix /usr/local >"$E2E_TMP/install.log" 2>&1 ||
    e2e_fail "install into DESTDIR failed: $(cat "$E2E_TMP/install.log")"
listed=$(cd "$E2E_TMP/dest" && find . \( -type f -o -type l \) | sort | tr '\n' ' ')
expected="./usr/local/bin/vardlink ./usr/local/lib/vardlink/VARDLINK.hlp ./usr/local/lib/vardlink/VivEvuz.hlp ./usr/local/lib/vardlink/vardlink ./usr/local/share/man/man1/vardlink.1 "
[ "$listed" = "$expected" ] || e2e_fail "DESTDIR holds: $listed"
[ "$(readlink "$E2E_TMP/dest/usr/local/bin/vardlink")" = "../lib/vardlink/vardlink" ] ||
    e2e_fail "bin/vardlink is not the relative link to the program"
if getent group lp >/dev/null && [ "$(id -u)" = 0 ]; then
    [ "$(stat -c %G "$E2E_TMP/dest/usr/local/lib/vardlink")" = lp ] || e2e_fail "the folder is not group lp's"
    grep -q 'writable by group lp' "$E2E_TMP/install.log" || e2e_fail "the install did not say so"
fi

# The prefix gets a folder whose name is an 8.3 name, as /usr/local/lib/vardlink
# has: a long name would be shown by an alias, and the temporary folders of
# other test runs in /tmp would take part in numbering it.
P="/tmp/V$$"
mkdir "$P" || e2e_fail "cannot make $P"
trap 'rm -rf "$P"; e2e_cleanup' EXIT
cmake --install "$BUILD" --prefix "$P" >"$E2E_TMP/install2.log" 2>&1 || e2e_fail "install into $P failed"
mkdir "$E2E_TMP/work"
e2e_start
e2e_line "cd $E2E_TMP/work && VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $P/bin/vardlink; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10
e2e_keys M-t
e2e_wait 'Help\.\.\.' 5
e2e_keys h
e2e_wait 'VARDLINK\.hlp' 5
e2e_screen | grep -q "$(head -1 "$P/lib/vardlink/VARDLINK.hlp" | tr -d '\r' | cut -c1-30)" || e2e_fail "first help line not shown"
e2e_keys Escape
e2e_wait_gone 'VARDLINK\.hlp' 5
e2e_strobe_up_saved 1
actual=$(od -An -tx1 "$P/lib/vardlink/VARDLINK.ini" 2>/dev/null | tr -s ' ')
[ "$actual" = " 01 00 02 00 09 00 23 00 01 00 64 00" ] || e2e_fail "P/lib/vardlink/VARDLINK.ini holds:$actual"
[ ! -e "$E2E_TMP/work/VARDLINK.ini" ] && [ ! -e "$P/bin/VARDLINK.ini" ] || e2e_fail "settings written outside the program's folder"
e2e_check_sane
echo "PASS"
