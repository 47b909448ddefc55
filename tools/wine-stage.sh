# Wine for the Windows stage, sourced by tools/check-windows.sh. Each prefix
# gets one persistent wineserver, started with its services before any test:
# wine's background services would otherwise start with the first test and
# keep its pipes open, and hold CI's.
#   start_wine NAME USER DISPLAY
#                prefix build-windows/wine/NAME/prefix, for root or for user
#                65534 ("nobody"), on that X display or none (""); exports
#                its path as WINE_PREFIX_<NAME>. The prefix of user 65534 is
#                made afresh in a scratch folder outside the tree, which that
#                user can reach wherever the tree stands (under /root, say),
#                exported as WINE_NOBODY_SCRATCH: the programs that user runs
#                go there too.
#   stop_wine    stops the server of every prefix start_wine started, then
#                kills whatever process of those prefixes is left, and
#                removes the scratch folder
#   wine_env NAME [USER [DISPLAY]]
#                sets the array wine_run to the words that run a command in
#                that prefix, as that user, on that display
# A prefix remembers the DISPLAY it was made with (wine's desktop process
# keeps it), so runs with and without a display use prefixes of their own.

wine_started=()
declare -A wine_homes=()

wine_home() { echo "${wine_homes[$1]:-$(realpath -m "build-windows/wine/$1")}"; }

wine_env() {
  local name=$1 user=${2:-root} display=${3:-}
  local home
  home=$(wine_home "$name")
  wine_run=(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" WINEPREFIX="$home/prefix" WINEDEBUG=-all
            WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
  [ -n "$display" ] && wine_run+=(DISPLAY="$display")
  [ "$user" = nobody ] && wine_run=(setpriv --reuid=65534 --regid=65534 --clear-groups "${wine_run[@]}")
  return 0
}

# The processes whose environment names this prefix, but for this shell's own.
prefix_processes() {
  local prefix=$1 environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$pid" = "$$" ] && continue
    { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" && echo "$pid"
  done
}

# Ends the server of prefix NAME and every process still running in it.
end_prefix() {
  local name=$1 user=$2 home pid
  home=$(wine_home "$name")
  wine_env "$name" "$user"
  "${wine_run[@]}" wineserver -k </dev/null >/dev/null 2>&1
  for _ in $(seq 50); do
    [ -z "$(prefix_processes "$home/prefix")" ] && return 0
    sleep 0.1
  done
  for pid in $(prefix_processes "$home/prefix"); do kill -9 "$pid" 2>/dev/null; done
  return 0
}

start_wine() {
  local name=$1 user=$2 display=$3
  local home
  if [ "$user" = nobody ]; then
    if [ -z "${WINE_NOBODY_SCRATCH:-}" ]; then
      WINE_NOBODY_SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/glimmet-wine-XXXXXX") || return 1
      chmod 0755 "$WINE_NOBODY_SCRATCH"
      export WINE_NOBODY_SCRATCH
    fi
    wine_homes[$name]=$WINE_NOBODY_SCRATCH/$name
  fi
  home=$(wine_home "$name")
  local prefix=$home/prefix
  mkdir -p "$prefix"
  if [ "$user" = nobody ]; then
    chown 65534:65534 "$home" "$prefix"
    chmod 0755 "$home" "$prefix"
  fi
  # A server that an interrupted stage left running for this prefix goes first.
  end_prefix "$name" "$user"
  wine_started+=("$name:$user")
  wine_env "$name" "$user" "$display"
  "${wine_run[@]}" wineserver -p </dev/null >/dev/null 2>&1 || return 1
  # Creates the prefix the first time, and starts its services now, with
  # nothing of a test's attached to them.
  if [ ! -f "$prefix/system.reg" ]; then
    "${wine_run[@]}" setarch -R wineboot -i </dev/null >"$home/wineboot.log" 2>&1 ||
      { cat "$home/wineboot.log" >&2; return 1; }
  fi
  "${wine_run[@]}" setarch -R wine cmd /c exit </dev/null >/dev/null 2>&1 || return 1
  export "WINE_PREFIX_${name^^}=$prefix"
}

stop_wine() {
  local entry
  for entry in "${wine_started[@]}"; do end_prefix "${entry%%:*}" "${entry#*:}"; done
  wine_started=()
  if [ -n "${WINE_NOBODY_SCRATCH:-}" ]; then
    rm -rf "$WINE_NOBODY_SCRATCH"
    unset WINE_NOBODY_SCRATCH
  fi
  wine_homes=()
}
