# Wine for the Windows stage, sourced by tools/check-windows.sh. Each prefix
# gets one persistent wineserver, started with its services before any test
# and stopped by stop_wine: wine's background services would otherwise keep
# the pipes of the first test that started them open, and hold CI's.
#   start_wine NAME USER DISPLAY
#                           prefix build-windows/wine/NAME, for root or for
#                           user 65534 ("nobody"), on that X display or none
#                           (""); exports its path as WINE_PREFIX_<NAME>
#   stop_wine               stops every server start_wine started
# A prefix remembers the DISPLAY it was made with (wine's desktop process
# keeps it), so runs with and without a display use prefixes of their own.

wine_started=()

# Runs a command as user 65534 with the environment wine needs there.
as_nobody() {
  setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
}

start_wine() {
  local name=$1 user=$2 display=$3
  local home
  home=$(realpath -m "build-windows/wine/$name")
  local prefix=$home/prefix
  mkdir -p "$home/prefix"
  local run=(env -u DISPLAY HOME="$home" WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
  [ -n "$display" ] && run+=(DISPLAY="$display")
  if [ "$user" = nobody ]; then
    chown 65534:65534 "$home" "$prefix"
    chmod 0755 "$home" "$prefix"
    run=(as_nobody "${run[@]}")
  fi
  # A server that an interrupted stage left running for this prefix goes first.
  "${run[@]}" wineserver -k </dev/null >/dev/null 2>&1
  "${run[@]}" wineserver -w </dev/null >/dev/null 2>&1
  "${run[@]}" wineserver -p </dev/null >/dev/null 2>&1 || return 1
  wine_started+=("$name:$user")
  # Creates the prefix the first time, and starts its services now, with
  # nothing of a test's attached to them.
  if [ ! -f "$prefix/system.reg" ]; then
    "${run[@]}" wineboot -i </dev/null >"$home/wineboot.log" 2>&1 || { cat "$home/wineboot.log" >&2; return 1; }
  fi
  "${run[@]}" wine cmd /c exit </dev/null >/dev/null 2>&1 || return 1
  export "WINE_PREFIX_${name^^}=$prefix"
}

stop_wine() {
  local entry name user home
  for entry in "${wine_started[@]}"; do
    name=${entry%%:*}
    user=${entry#*:}
    home=$(realpath -m "build-windows/wine/$name")
    local run=(env HOME="$home" WINEPREFIX="$home/prefix")
    [ "$user" = nobody ] && run=(as_nobody "${run[@]}")
    "${run[@]}" wineserver -k </dev/null >/dev/null 2>&1
    "${run[@]}" wineserver -w </dev/null >/dev/null 2>&1
  done
  wine_started=()
}
