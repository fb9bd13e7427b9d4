# Sourced by the window's scripts: starts a private Xvfb on a free display
# and stops it (and only it) on exit. Sets DISPLAY, XVFB_PID and XVFB_FBDIR.
XVFB_FBDIR=$(mktemp -d)
for n in $(seq 90 140); do
  [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
  Xvfb ":${n}" -screen 0 1600x1000x24 -nolisten tcp -nocursor -fbdir "$XVFB_FBDIR" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X${n}" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$XVFB_PID" 2>/dev/null; then
    export DISPLAY=":${n}"
    break
  fi
done
if [ -z "${DISPLAY:-}" ] || [ -z "${XVFB_PID:-}" ]; then
  echo "no free X display for Xvfb" >&2
  exit 1
fi
xvfb_stop() {
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  rm -rf "$XVFB_FBDIR"
}
# Runs the emulator in this session (its output discarded); on exit it is
# ended, then Xvfb. Sets ZEPH_PID.
zeph_start() {
  "$@" >/dev/null 2>&1 &
  ZEPH_PID=$!
  trap zeph_stop EXIT
}
zeph_stop() {
  kill "$ZEPH_PID" 2>/dev/null || true
  wait "$ZEPH_PID" 2>/dev/null || true
  xvfb_stop
}
