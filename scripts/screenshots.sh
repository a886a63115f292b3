#!/usr/bin/env bash
# Screenshots of the host on the embedded database, under a virtual X
# display: the connection-settings dialog of a first start, the login dialog,
# the main window after the admin's login, with a menu open, with a module
# tab open, and the about dialog. The build's program folder is copied, so its settings
# file and database stay untouched.
#   scripts/screenshots.sh [output folder]     (default: build/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${GRANARY_BUILD_DIR:-$root/build}
out=$(mkdir -p "${1:-$build/screenshots}" && cd "${1:-$build/screenshots}" && pwd)

if [ -z "${GRANARY_SCREENSHOTS_INSIDE:-}" ]; then
  [ -x "$build/program/granaryhost" ] && [ -x "$build/program/granary-dbsetup" ] || "$root/scripts/build.sh"
  export GRANARY_SCREENSHOTS_INSIDE=1
  exec xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$out"
fi

work=$(mktemp -d /tmp/granary-shots.XXXXXX)
host_pid=
cleanup() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp -a "$build/program" "$work/program"
rm -f "$work/program/a_info.ini"
rm -rf "$work/program/data"
export GRANARY_KEY_FILE=$work/settings.key
export GRANARY_COM3=$work/no-weighbridge
export QT_QPA_PLATFORM=xcb

start_host() {
  (cd "$work/program" && exec ./granaryhost) >"$work/host.log" 2>&1 &
  host_pid=$!
}
stop_host() {
  kill "$host_pid" 2>/dev/null || true
  wait "$host_pid" 2>/dev/null || true
  host_pid=
}
# Waits for a window whose title is $1 and prints its id.
window() {
  timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1
}
shot() {
  sleep 1
  import -window root "$out/$1.png"
  echo "$out/$1.png"
}

# First start: no settings file, so the connection-settings dialog comes.
start_host
window '服务器连接设置' >/dev/null
shot 01-connection-dialog
stop_host

# The embedded database, then the login.
head -c 12 /dev/urandom | base64 | tr -d '/+=' >"$work/admin.pw"
"$work/program/granary-dbsetup" --engine sqlite --folder "$work/data" --program-folder "$work/program" \
  --organisation "示范粮食收储库" --admin-password-file "$work/admin.pw" >/dev/null
start_host
login=$(window '用户登录')
xdotool windowfocus --sync "$login"
xdotool type --delay 40 admin
shot 02-login-dialog
xdotool key Tab
xdotool type --delay 40 "$(cat "$work/admin.pw")"
xdotool key Return

main=$(window '穗川粮食购销管理系统')
shot 03-main-window

# The purchase menu, opened by a click on its title in the menu bar.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 100)) $((Y + 20)) click 1
shot 04-purchase-menu
xdotool key Escape

# A parameter module in its tab, when the build has it.
xdotool mousemove $((X + 466)) $((Y + 20)) click 1
sleep 0.5
xdotool mousemove $((X + 486)) $((Y + 53)) click 1
shot 05-module-tab

# The about dialog, from the help menu.
xdotool mousemove $((X + 538)) $((Y + 20)) click 1
sleep 0.5
xdotool mousemove $((X + 560)) $((Y + 88)) click 1
window '关于粮食收购管理系统' >/dev/null
shot 06-about-dialog
stop_host
