#!/usr/bin/env bash
# Builds the instrument's web page and serves it on this machine's loopback
# with Python's own static server. usage: scripts/run-web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."

port=${1:-8016}
if ! [[ $port =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "run-web.sh: the port must be a number from 1 to 65535, not '$port'" >&2
  exit 2
fi
scripts/build-web.sh
echo "The instrument's page: http://localhost:$port/  (for example http://localhost:$port/?power-on)"
echo "Ctrl+C stops the server."
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/site
