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
# sees.
run() {
    "$@"
    step "exit $?"
}

cd /work
stty rows 24 cols 80
pause booted

step "case no-device"
run env VARDLINK_PORT=/dev/parport0 $prog
pause no-device

insmod $mods/parport.ko
# No irq: the one the firmware reports would add the interrupt-enable bit
# (not a pin) to every control write the trace records.
insmod $mods/parport_pc.ko io=0x378 irq=none
insmod $mods/ppdev.ko
insmod $mods/lp.ko
step "case lp-held"
run env VARDLINK_PORT=/dev/parport0 $prog
pause lp-held
rmmod lp

step "case other-device"
run env VARDLINK_PORT=/dev/parport1 $prog
pause other-device

chgrp lp /dev/parport0
chmod 660 /dev/parport0
step "case permission"
run su -p -s /bin/sh -c "VARDLINK_PORT=/dev/parport0 $prog" operator
pause permission
chmod 600 /dev/parport0
chgrp root /dev/parport0

# Nothing touches the port while the guest waits here, so the host's clock
# at its answer divides the trace: before it the drivers' probing, after it
# the program alone.
pause session
run env VARDLINK_PORT=/dev/parport0 $prog
step "done"
