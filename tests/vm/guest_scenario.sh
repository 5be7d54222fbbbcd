# The guest's side of the test, in the order the host script expects. Each
# step prints a line beginning "@@" that the host waits for; where the host
# has something to do first (read the screen, note the time) the guest
# waits for a line on the console.
mods=/lib/modules/vm
prog=/opt/vardlink/vardlink

step() { echo "@@ $*"; }
pause() {
    step "$1: waiting"
    read -r _
}
# The program clears the screen; what it prints after is what the operator
# sees. The host notes the time before and after, so that it can tell the
# program's accesses to the port from the drivers' own.
run() {
    pause "$case: start"
    "$@"
    step "exit $?"
}

cd /work
stty rows 24 cols 80
pause booted

case=no-device
run env VARDLINK_PORT=/dev/parport0 $prog
pause "$case"

insmod $mods/parport.ko
# No irq: the one the firmware reports would add the interrupt-enable bit
# (not a pin) to every control write the trace records.
insmod $mods/parport_pc.ko io=0x378 irq=none
insmod $mods/ppdev.ko
insmod $mods/lp.ko
case=lp-held
run env VARDLINK_PORT=/dev/parport0 $prog
pause "$case"
rmmod lp

case=other-device
run env VARDLINK_PORT=/dev/parport1 $prog
pause "$case"

chgrp lp /dev/parport0
chmod 660 /dev/parport0
case=permission
run su -p -s /bin/sh -c "VARDLINK_PORT=/dev/parport0 $prog" operator
pause "$case"
chmod 600 /dev/parport0
chgrp root /dev/parport0

# A second copy of the program holds the port while it sends a long
# program; SIGTERM ends it at the end of a byte.
head -c 7000 /dev/zero | tr '\0' 'A' >/tmp/LONG.NC
VARDLINK_PORT=/dev/parport0 $prog send --anyway /tmp/LONG.NC >/dev/null 2>&1 &
holder=$!
sleep 1
case=held-by-program
run env VARDLINK_PORT=/dev/parport0 $prog
pause "$case"
kill $holder
wait $holder

# The sessions. Nothing touches the port while the guest waits for the
# host, so the host's clock at its answer divides the trace: before it the
# drivers' probing, after it the program alone.
case=session
run env VARDLINK_PORT=/dev/parport0 $prog
pause "$case"

# The port as a real PC has it: the driver's defaults, with the interrupt
# the firmware reports (the driver then adds its enable bit to every
# control write). And delays of the settings file's own, not the defaults.
rmmod ppdev
rmmod parport_pc
insmod $mods/parport_pc.ko
insmod $mods/ppdev.ko
cp /work/settings/VARDLINK.ini /opt/vardlink/VARDLINK.ini
case=settings
run env VARDLINK_PORT=/dev/parport0 $prog
pause "$case"
rm /opt/vardlink/VARDLINK.ini

# A part program sent from the command line, as a script or a
# post-processor sends it.
case=send
run env VARDLINK_PORT=/dev/parport0 $prog send --anyway PART.NC
pause "$case"
step "done"
