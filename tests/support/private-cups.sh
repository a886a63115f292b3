#!/usr/bin/env bash
# Runs a command against a print system of its own: a private cupsd in a
# temporary folder (its own configuration, socket and spool) with the queue
# "capture", the default destination, whose backend copies every job into a
# folder, and the queue "refusing", which does not accept jobs. The command
# reaches it through CUPS_SERVER and finds the copied jobs in
# GRANARY_TEST_CUPS_CAPTURE. When cupsd cannot be started the command runs
# without them (its print-system cases then skip).
set -uo pipefail

cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
if [ ! -x "$cupsd" ] || ! id lp >/dev/null 2>&1; then
  echo "private-cups: no cupsd here, running without a print system" >&2
  exec "$@"
fi

dir=$(mktemp -d /tmp/granary-cups.XXXXXX)
chmod 755 "$dir"
pid=
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,state,log,bin/backend,capture}
chmod 1777 "$dir/capture" "$dir/spool/tmp"
for entry in /usr/lib/cups/*; do
  [ "$(basename "$entry")" = backend ] || ln -s "$entry" "$dir/bin/"
done
cat > "$dir/bin/backend/capture" <<'SH'
#!/bin/sh
# Copies the job into the folder named by the device address.
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Job capture"'; exit 0; fi
out=${DEVICE_URI#capture:}
if [ $# -ge 6 ]; then cat "$6" > "$out/job-$1.tmp"; else cat > "$out/job-$1.tmp"; fi
chmod 644 "$out/job-$1.tmp"; mv "$out/job-$1.tmp" "$out/job-$1.pdf"
SH
chmod 755 "$dir/bin/backend/capture"

sock="$dir/cups.sock"
cat > "$dir/etc/cupsd.conf" <<CONF
Listen $sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
cat > "$dir/etc/cups-files.conf" <<CONF
User lp
Group lp
SystemGroup lpadmin root
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerBin $dir/bin
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
FileDevice Yes
CONF

"$cupsd" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" &
pid=$!
up=
for _ in $(seq 100); do
  if [ -S "$sock" ] && lpstat -h "$sock" -r >/dev/null 2>&1; then up=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$up" ] || ! timeout 20 lpadmin -h "$sock" -p capture -E -v "capture:$dir/capture" -m raw 2>"$dir/log/lpadmin" \
   || ! timeout 20 lpadmin -h "$sock" -p refusing -E -v "capture:$dir/capture" -m raw 2>>"$dir/log/lpadmin" \
   || ! timeout 20 lpadmin -h "$sock" -d capture || ! timeout 20 cupsreject -h "$sock" refusing; then
  echo "private-cups: cupsd did not start, running without a print system" >&2
  cat "$dir/log/error_log" "$dir/log/lpadmin" 2>/dev/null | tail -5 >&2
  kill "$pid" 2>/dev/null; pid=
  "$@"
  exit $?
fi

CUPS_SERVER=$sock GRANARY_TEST_CUPS_CAPTURE="$dir/capture" "$@"
