#!/bin/busybox sh
# /init of the test machine: mounts what the program and the drivers need,
# then runs the scenario on the serial console.
# The first word, so that the host can tell a kernel that never ran /init
# from a scenario that did not start.
echo "@@ init"
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
# Kernel messages (the printer driver's complaint among them) would land in
# the middle of the program's screen.
dmesg -n 1

term=xterm
for word in $(cat /proc/cmdline); do
    case $word in vardlink.term=*) term=${word#vardlink.term=} ;; esac
done
export PATH=/bin HOME=/root TERM=$term LANG=C.UTF-8
# The shell needs the console as its controlling terminal, for the
# program's keys and Ctrl-C.
setsid cttyhack sh /scenario.sh
poweroff -f
