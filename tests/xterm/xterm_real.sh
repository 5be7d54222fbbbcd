#!/bin/sh
# The release binary in a real xterm with its default settings, on a virtual
# X server, driven by real X key events: Alt+D reaches the desktop as Alt+D
# (a default xterm sends it as a meta-shifted letter unless asked for an ESC
# prefix), the shell gets its cursor and the xterm its own Alt mode back after
# Alt+X, and in a locale that is not UTF-8 no byte from 80h up reaches the
# terminal.
# Usage: xterm_real.sh BINARY
# Exit 0: passed; 77: skipped (the reason is printed); anything else: failed.
set -u
BIN=$1
skip() {
    echo "SKIPPED: the xterm test: $*"
    exit 77
}
for tool in Xvfb xterm xdotool; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/deps installs it)"
done
[ -x "$BIN" ] || { echo "FAIL: no binary at $BIN"; exit 1; }

TMP=$(mktemp -d /tmp/vardlink-xterm-XXXXXX)
XVFB_PID=""
XTERM_PID=""
cleanup() {
    [ -n "$XTERM_PID" ] && kill "$XTERM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    rm -rf "$TMP"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$TMP/display" 2>"$TMP/xvfb.log" &
XVFB_PID=$!
i=0
while [ ! -s "$TMP/display" ] && [ "$i" -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
[ -s "$TMP/display" ] || skip "the virtual X server would not start: $(tail -1 "$TMP/xvfb.log")"
DISPLAY=:$(cat "$TMP/display")
export DISPLAY
# No resources but xterm's own defaults.
XENVIRONMENT=/dev/null
XAPPLRESDIR=/nonexistent
export XENVIRONMENT XAPPLRESDIR

fail() {
    echo "FAIL: $*"
    echo "---- what the xterm received (last 600 bytes) ----"
    tail -c 600 "$TMP/log" 2>/dev/null | od -c | tail -20
    exit 1
}

# waits until the xterm has received TEXT (grep -F), for at most 10 s
received() {
    i=0
    while [ "$i" -lt 200 ]; do
        grep -aqF -- "$1" "$TMP/log" 2>/dev/null && return 0
        sleep 0.05
        i=$((i + 1))
    done
    return 1
}

# The program in the xterm; after it, the modes the xterm is in are asked
# for (DECRQM: cursor visible, Alt as ESC prefix) and the answers kept.
cat >"$TMP/inner.sh" <<EOF
#!/bin/sh
VARDLINK_PORT=sim HOME=$TMP "$BIN"
stty raw -echo
printf '\033[?25\$p\033[?1036\$p'
timeout --foreground 1 dd bs=1 count=64 of="$TMP/modes" 2>/dev/null
stty sane
echo ended >"$TMP/ended"
sleep 60
EOF
chmod +x "$TMP/inner.sh"

# run_session LOCALE: the desktop in a default xterm whose locale is LOCALE;
# Alt+D, Esc, Alt+X.
run_session() {
    rm -f "$TMP/log" "$TMP/modes" "$TMP/ended"
    title="vardlink-xterm-$$-$1"
    env LANG="$1" LC_ALL="$1" xterm -T "$title" -geometry 80x25 -l -lf "$TMP/log" -e "$TMP/inner.sh" &
    XTERM_PID=$!
    wid=$(timeout 10 xdotool search --sync --name "$title" | head -1)
    [ -n "$wid" ] || fail "$1: the xterm window did not appear"
    received "CNCDialog" || fail "$1: the desktop did not appear"
    xdotool windowfocus --sync "$wid" || fail "$1: the xterm would not take the focus"
    xdotool mousemove --window "$wid" 200 200
    xdotool key alt+d
    received "FileName" || fail "$1: Alt+D in a default xterm did not open the transfer dialog"
    xdotool key Escape
    sleep 0.3
    xdotool key alt+x
    i=0
    while [ ! -e "$TMP/ended" ] && [ "$i" -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
    [ -e "$TMP/ended" ] || fail "$1: Alt+X did not end the program"
    modes=$(od -An -c "$TMP/modes" | tr -d ' \n')
    case "$modes" in
    *'[?25;1$y'*) ;;
    *) fail "$1: the cursor is not visible after Alt+X (answer: $modes)" ;;
    esac
    case "$modes" in
    *'[?1036;2$y'*) ;;
    *) fail "$1: the xterm's own Alt mode (off) was not put back (answer: $modes)" ;;
    esac
    kill "$XTERM_PID" 2>/dev/null
    wait "$XTERM_PID" 2>/dev/null
    XTERM_PID=""
}

run_session C.UTF-8
echo "xterm, UTF-8: Alt+D opened the transfer dialog; cursor and Alt mode given back"

run_session C
high=$(tr -d '\000-\177' <"$TMP/log" | wc -c)
[ "$high" -eq 0 ] || fail "C locale: $high bytes from 80h up reached the terminal"
grep -aqF "$(printf '\033(0')" "$TMP/log" || fail "C locale: the frames were not drawn from the line-drawing set"
echo "xterm, LANG=C: no byte from 80h up, frames from the line-drawing set"
exit 0
