#!/bin/sh
# The parallel port through the kernel's own drivers (parport, parport_pc,
# ppdev) in a small emulated PC: the release binary runs on the machine's
# serial console, driven from here as an operator would drive it, and the
# wire is read from the emulator's trace of its parallel port.
#
# Usage: port_vm.sh RELEASE_BINARY WIRE_CHECK
# Exit 0: passed; 77: skipped (the reason is printed); anything else: failed.
#
# First the start-up refusals as the operator sees them: no parallel port
# device, the printer driver holding the port, a device that is not there
# beside one that is, a device the user may not open, and the port held by
# a second copy of the program. Then the
# sessions, each Alt-D, load the part program, the count falls to 0,
# Ctrl-F8 Start and Stop, Alt-X: one with the driver told the port's
# address and no interrupt and the default delays, one with the driver's
# defaults (an interrupt, as a real PC has it) and the delays of a
# settings file. Last, the part program sent from the command line with
# `vardlink send`. The checker judges every port access of each session
# against the delays in effect.
#
# One boot serves every case. To add a session: a `run` step in
# guest_scenario.sh (the guest waits at "NAME: start" for the host), and
# here a function that drives it and calls `check_session NAME FROM TO
# WIRE-CHECK-RULES...` with the times around the program's run, in the
# list of sessions below.
#
# The emulated port reads its ready line high on every status read, so a
# controller that is not ready cannot be shown here: the transmitter on the
# ppdev backend with that line low is tests/cnclink/transmitter_ppdev_test.
#
# Skipped (77) only where a tool or the kernel cannot be had; a guest that
# panics, prints nothing or does not reach its scenario in time fails.
set -u
BIN=$(realpath "$1")
WIRE_CHECK=$(realpath "$2")
# The pane is the serial line's terminal: 80 by 24, as the guest sets it;
# the refusals are longer than a line.
E2E_W=80 E2E_H=24 E2E_JOIN=1
. "$(dirname "$0")/../e2e/lib/common.sh"
. "$(dirname "$0")/lib/build.sh"

BOOT_LIMIT=${VARDLINK_VM_BOOT_LIMIT:-30} # seconds to the first line of the scenario
RUN=$E2E_TMP

cleanup() {
    if [ -n "${VARDLINK_VM_KEEP:-}" ]; then
        cp -R "$RUN" "$RUN.kept" && echo "vm: kept $RUN.kept"
    fi
    e2e_cleanup
}
trap cleanup EXIT

skip() {
    echo "SKIPPED: vm_port: $*"
    exit 77
}
fail() { e2e_fail "$@"; }
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

for tool in qemu-system-x86_64 tmux cpio xz dpkg-deb apt-get; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/deps installs it)"
done
[ -x "$BIN" ] || fail "no program binary at $BIN"
[ -x "$WIRE_CHECK" ] || fail "no wire checker at $WIRE_CHECK"

test_start=$(now)
t=$test_start
vm_kernel || skip "$VM_WHY"
vm_initramfs "$BIN" || skip "$VM_WHY"
echo "vm: kernel $VM_KERNEL_PACKAGE, initramfs $(du -k "$VM_INITRD" | cut -f1) KiB, ready in $(elapsed "$t") s (cache $VM_CACHE)"

screen() { e2e_screen; }
keys() { e2e_keys "$@"; }
wait_for() { e2e_seen "$@"; }
expect() { e2e_wait "$1" "${2:-10}"; }
# The screen must show each pattern.
shows() {
    for p in "$@"; do
        screen | grep -Eq -- "$p" || fail "the console does not show /$p/"
    done
}

TRACE=$RUN/port.trace
CONSOLE=$RUN/console.log # all the serial line said, for a failed boot
# A panic ends the emulator at once (panic=-1, -no-reboot), so that it
# shows as a failure, not as a slow boot. The memory holds the unpacked
# image twice over: a sanitized build's binary alone is some 50 MB.
tmux -f /dev/null new-session -d -s "$E2E_SESSION" -x "$E2E_W" -y "$E2E_H" \
    "qemu-system-x86_64 -accel tcg -machine pc -m 1024 -nodefaults -no-user-config \
        -display none -no-reboot -kernel '$VM_KERNEL' -initrd '$VM_INITRD' \
        -append 'console=ttyS0 quiet panic=-1 vardlink.term=tmux-256color' \
        -chardev stdio,id=s0,signal=off,logfile='$CONSOLE' -serial chardev:s0 \
        -chardev null,id=p0 -device isa-parallel,chardev=p0 \
        -trace 'parallel_ioport_*' -D '$TRACE' -msg timestamp=on \
        -pidfile '$RUN/qemu.pid'; echo \"@@ qemu exit \$?\"; sleep 600" ||
    skip "tmux would not start"
tmux set-option -t "$E2E_SESSION" escape-time 10 >/dev/null 2>&1
boot_start=$(now)
# A boot that went wrong: what the kernel said of it, then the failure.
boot_failed() {
    echo "---- the serial console, from the panic on ----"
    grep -a -A12 'Kernel panic' "$CONSOLE" || tail -20 "$CONSOLE"
    fail "$@"
}
if ! wait_for '^@@ (booted: waiting|qemu exit)' "$BOOT_LIMIT"; then
    grep -aq '^@@ init' "$CONSOLE" &&
        boot_failed "the guest's /init began but its scenario did not start within $BOOT_LIMIT s"
    boot_failed "the guest's /init printed nothing within $BOOT_LIMIT s"
fi
if screen | grep -q '^@@ qemu exit'; then
    grep -aq 'Kernel panic' "$CONSOLE" && boot_failed "the guest's kernel panicked"
    grep -aq '^@@ init' "$CONSOLE" || boot_failed "the guest's /init printed nothing"
    boot_failed "the emulator ended before the scenario began"
fi
boot=$(elapsed "$boot_start")
echo "vm: booted to the scenario in $boot s"
keys Enter

# A refusal as the operator sees it: the console from the program's start
# to its exit. The times around its run go to the wire checker at the end:
# a program that refused the port must not have touched it. With --in-use
# another program drives the port meanwhile, so the trace is not judged.
windows=""
refusal() {
    in_use=""
    [ "$1" = --in-use ] && in_use=1 && shift
    case_name=$1
    shift
    expect "^@@ $case_name: start: waiting" 20
    t1=$(now)
    keys Enter
    expect "^@@ $case_name: waiting" 20
    [ -n "$in_use" ] || windows="$windows $case_name:$t1:$(now)"
    shows "^@@ exit 0" "$@"
    echo "---- console: $case_name ----"
    screen | sed -n '1,/^@@ exit/p'
    keys Enter
}

refusal no-device '^No LPT Port Founded!' \
    '/dev/parport0: No such file or directory' 'no parallel port device'
refusal lp-held '^No LPT Port Founded!' '/dev/parport0:' 'printer driver lp' 'rmmod lp'
refusal other-device '^No LPT Port Founded!' '/dev/parport1: No such file or directory' \
    'parallel port devices here: /dev/parport0'
refusal permission '^No LPT Port Founded!' '/dev/parport0: Permission denied' 'group lp'
# A second copy of the program sending: named with its process, and the
# printer driver, not loaded, not blamed.
refusal --in-use held-by-program '^No LPT Port Founded!' \
    '/dev/parport0: No such device or address: another program holds the port through /dev/parport0 \(vardlink, process [0-9]+: end it first\)'
screen | grep -q 'printer driver' && fail "held-by-program: the printer driver is blamed"

# The sessions' windows of the trace and the rules each is judged by, one
# line each: NAME FROM TO RULES...
SESSIONS=$RUN/sessions
: >"$SESSIONS"
check_session() { echo "$*" >>"$SESSIONS"; }

# The operator's session: load the part program and send it, then the
# port test, then Alt-X. The guest waits, idle, for the Enter that starts
# it: every port access the trace holds from then to the program's exit
# is the program's. DELAYS are the settings in effect; WIRE-CHECK-RULES
# more rules for the checker.
# Sets since to the moment the guest is told to start session NAME.
session_start() {
    expect "^@@ $1: start: waiting" 20
    since=$(now)
    keys Enter
}

operator_session() {
    name=$1
    delays=$2
    shift 2
    session_start "$name"
    expect 'F10 Menu' 20

    keys M-d
    expect 'FileName :' 10
    keys Enter
    expect 'Change Directory' 10
    keys Enter
    expect 'Open file' 10
    keys -l "PART.NC"
    keys Enter
    # The program's byte with bit 7 set is told of before it is sent: send anyway.
    expect 'Send anyway\?' 10
    keys Enter
    t=$(now)
    expect 'FileName : C:.*PART\.NC' 10
    expect 'Trasfered: +0 ' 60
    transfer=$(elapsed "$t")
    echo "vm: $name: the count reached 0 after $transfer s"
    echo "---- console: the transfer dialog ($name) ----"
    screen | grep -E 'Dialog with VARDEN|FileName :|Trasfered:'
    sleep 0.3
    # A lone Esc followed at once by other keys can be misread over a serial
    # line: each stands alone.
    keys Escape
    sleep 0.5
    wait_for 'FileName :' 1 && fail "$name: Esc did not close the transfer dialog"

    keys C-F8
    expect 'Paralel test' 10
    keys M-s
    expect '║ +[1-9][0-9]+ ' 20
    keys M-o
    sleep 1
    steps=$(screen | sed -n 's/.*║ *\([0-9][0-9]*\) *║.*/\1/p' | head -1)
    [ -n "$steps" ] || fail "$name: no counter in the port test"
    sleep 0.5
    [ "$(screen | sed -n 's/.*║ *\([0-9][0-9]*\) *║.*/\1/p' | head -1)" = "$steps" ] ||
        fail "$name: the port test went on counting after Stop"
    echo "vm: $name: port test stopped at $steps"
    keys Escape
    sleep 0.5
    wait_for 'Paralel test' 1 && fail "$name: Esc did not close the port test"
    keys M-x
    expect "^@@ $name: waiting" 20
    shows "^@@ exit 0"
    check_session "$name" "$since" "$(now)" --file "$RUN/PART.NC" --delays "$delays" \
        --expect transfer,port-test --port-test-steps "$steps" --rest-at-open "$@"
    keys Enter
}

# A part program sent with `vardlink send`: nothing on the screen but its
# progress and its last word; judged by the same rules as the dialog's
# transfer.
send_session() {
    name=$1
    delays=$2
    shift 2
    session_start "$name"
    expect "^@@ $name: waiting" 60
    shows "^@@ exit 0" '^Done: [0-9]+ bytes in [0-9]+:[0-9]{2}'
    echo "---- console: $name ----"
    screen | grep -E '^Done:'
    check_session "$name" "$since" "$(now)" --file "$RUN/PART.NC" --delays "$delays" \
        --expect transfer --rest-at-open "$@"
    keys Enter
}

# The list of sessions, in the guest's order.
operator_session session 1,9,35 --control-extra 00
# Under the driver's defaults every control write carries its interrupt
# enable bit: the checker must see it, or this run proved nothing the
# first did not.
operator_session settings "$VM_SETTINGS_DELAYS" --control-extra 10
send_session send 1,9,35 --control-extra 10
expect '^@@ qemu exit 0' 20

vm_part_program >"$RUN/PART.NC"
echo "vm: checking the emulator's trace of the port"
for w in $windows; do
    name=${w%%:*}
    from=${w#*:}
    to=${from#*:}
    from=${from%%:*}
    "$WIRE_CHECK" --qemu-trace "$TRACE" --since "$from" --until "$to" --untouched >"$RUN/refusal.txt" ||
        fail "the port was touched in the $name refusal: $(cat "$RUN/refusal.txt")"
done
echo "vm: no port access during the $(echo $windows | wc -w) refusals"
figures=""
while read -r name from to rules; do
    # shellcheck disable=SC2086 # the rules are words
    "$WIRE_CHECK" --qemu-trace "$TRACE" --since "$from" --until "$to" $rules >"$RUN/wire-$name.txt"
    wire_rc=$?
    sed "s/^/$name: /" "$RUN/wire-$name.txt"
    [ "$wire_rc" -eq 0 ] ||
        fail "the wire checker refused the $name session's trace (kept with VARDLINK_VM_KEEP=1)"
    figures="$figures; $name: $(sed -n 's/^wire: //p' "$RUN/wire-$name.txt")"
done <"$SESSIONS"
echo "vm: figures: boot $boot s, whole test $(elapsed "$test_start") s$figures"
echo "PASS"
