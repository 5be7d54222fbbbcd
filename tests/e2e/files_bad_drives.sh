#!/bin/sh
# A VARDLINK_DRIVES value that cannot be read is refused at start: one line
# naming the bad entry in double quotes, exit code 1, no desktop, and the
# terminal as it was. Also a value that leaves no drive at all.
BIN=$1
E2E_W=200
. "$(dirname "$0")/lib/common.sh"

# value|the bad entry as the line must quote it (none where no entry is
# bad in itself, only no drive is left)
CASES='C=|C=
1=/tmp|1=/tmp
C=/tmp;C=/var|C=/var
C=relative|C=relative
C=;D=/tmp|C=
C=/no/such/folder|'

e2e_start
printf '%s\n' "$CASES" > "$E2E_TMP/cases"
while IFS="|" read -r value entry <&3; do
    # Without a terminal: the exact output.
    VARDLINK_PORT=sim VARDLINK_CLOCK=virtual VARDLINK_DRIVES="$value" \
        timeout 10 "$BIN" < /dev/null > "$E2E_TMP/out" 2>&1
    code=$?
    [ "$code" = 1 ] || e2e_fail "VARDLINK_DRIVES='$value' without a terminal: exit code $code, output: $(cat "$E2E_TMP/out")"
    [ "$(wc -l < "$E2E_TMP/out")" = 1 ] || e2e_fail "VARDLINK_DRIVES='$value': not one line: $(cat "$E2E_TMP/out")"
    line=$(cat "$E2E_TMP/out")
    case "$line" in
    VARDLINK_DRIVES=*) ;;
    *) e2e_fail "VARDLINK_DRIVES='$value': the line does not start with VARDLINK_DRIVES=: $line" ;;
    esac
    [ -z "$entry" ] || printf '%s\n' "$line" | grep -qF "\"$entry\"" ||
        e2e_fail "VARDLINK_DRIVES='$value': the line does not name \"$entry\": $line"

    # On the terminal, as the operator starts it.
    e2e_line "clear; VARDLINK_DRIVES='$value' VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT-CODE=\$?"
    e2e_wait '^EXIT-CODE=|F10 Menu' 10
    if e2e_screen | grep -q 'F10 Menu'; then e2e_fail "VARDLINK_DRIVES='$value': the desktop started"; fi
    e2e_wait '^EXIT-CODE=' 5
    e2e_screen | grep -q '^EXIT-CODE=1$' || e2e_fail "VARDLINK_DRIVES='$value': exit code not 1 on the terminal"
    # What the program printed: the lines after the typed command (if the
    # screen was not cleared) and before the shell's EXIT-CODE line.
    shown=$(e2e_screen | sed '/^EXIT-CODE=/,$d' | awk '/^\$ / { n = 0; delete l; next } { l[++n] = $0 } END { for (i = 1; i <= n; i++) print l[i] }')
    [ "$shown" = "$line" ] || e2e_fail "VARDLINK_DRIVES='$value': the terminal shows other lines than the one line: [$shown]"
    e2e_check_sane
done 3< "$E2E_TMP/cases"
echo "PASS"
