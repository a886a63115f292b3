#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded database when there
# is none, and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${GRANARY_BUILD_DIR:-$root/build}
program=$build/program
settings=$program/a_info.ini
data=$program/data

# A settings file that names a PostgreSQL server belongs to a set-up of its
# own and is left alone.
uses_server() {
  [ -f "$settings" ] && grep -aqiE '^[[:space:]]*PROVIDER[[:space:]]*=[[:space:]]*PGSQL' "$settings"
}

if ! uses_server && [ ! -f "$data/TAVK_KORB.db" ]; then
  echo "Creating the embedded database in $data"
  mkdir -p "$data"
  "$program/granary-dbsetup" --engine sqlite --folder "$data" --program-folder "$program"
elif [ ! -f "$settings" ]; then
  echo "The database $data/TAVK_KORB.db exists, but $settings is missing." >&2
  echo "Restore the settings file, or replace the database (all its data is lost):" >&2
  echo "  $program/granary-dbsetup --engine sqlite --folder $data --program-folder $program --force" >&2
  exit 1
fi

# The help file is looked for in the current folder.
cd "$program"
exec "$program/granaryhost"
