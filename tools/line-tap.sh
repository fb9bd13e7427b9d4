#!/usr/bin/env bash
# A tap on a simulated line, without hardware: between zeph-sensors'
# pseudo-terminal and the display's end, each direction copied to a
# pseudo-terminal of its own, for zeph-line sniff RX TX to listen on. A
# pseudo-terminal has one reader; the copies leave the line's own two ends
# to the simulator and the display.
#
# usage: tools/line-tap.sh SENSORS DISPLAY RX TX
#   SENSORS  the simulator's pseudo-terminal (zeph-sensors --link SENSORS)
#   DISPLAY  a new pseudo-terminal for the display (the window's --port)
#   RX, TX   new pseudo-terminals with copies of what the sensors send and
#            of what the display sends
# The paths hold no blanks. It runs until it is stopped, or a peer goes
# away. Needs Debian's socat.
set -euo pipefail
raw=raw,echo=0
if [ "${1:-}" = --between ]; then
  # The pipe between the two ends: what the display writes is copied to TX
  # and goes to the sensors; what they send is copied to RX and comes back.
  sensors=$2 rx=$3 tx=$4
  tee >(socat -u - "PTY,link=$tx,$raw") | socat - "$sensors,$raw" | tee >(socat -u - "PTY,link=$rx,$raw")
  exit
fi
[ $# -eq 4 ] || { sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
exec socat "PTY,link=$2,$raw" EXEC:"$0 --between $1 $3 $4"
