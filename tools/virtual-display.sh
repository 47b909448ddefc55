# Xvfb for the window tests, sourced by tools/check.sh and
# tools/check-windows.sh: start_xvfb starts a virtual display and exports
# DISPLAY; stop_xvfb stops it (the sourcing script traps EXIT with it).
xvfb_pid=""
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}

# Starts Xvfb on display :99, or on a free display that Xvfb picks when :99
# is taken (another check running beside this one), and waits until it
# takes connections.
start_xvfb() {
  local number_file
  number_file=$(mktemp)
  if [ -e /tmp/.X11-unix/X99 ] || [ -e /tmp/.X99-lock ]; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" </dev/null >/dev/null 2>&1 &
  else
    echo 99 >"$number_file"
    Xvfb :99 -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
  fi
  xvfb_pid=$!
  local number=""
  for _ in $(seq 100); do
    number=$(head -n 1 "$number_file")
    [ -n "$number" ] && [ -S "/tmp/.X11-unix/X$number" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  if [ -n "$number" ] && [ -S "/tmp/.X11-unix/X$number" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    export DISPLAY=":$number"
    echo "check: virtual display $DISPLAY"
  else
    stop_xvfb
    xvfb_pid=""
    echo "check: no virtual display could be started; window tests will have no screen" >&2
  fi
}
