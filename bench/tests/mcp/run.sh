#!/usr/bin/env bash
# The MCP server's tests: the pinned client installed (once, or when the
# lock changes), then Node's test runner on the test files.
# Usage: run.sh ZEPH_BENCH
set -euo pipefail
cd "$(dirname "$0")"
export ZEPH_BENCH=$1
if ! cmp -s package-lock.json node_modules/.package-lock.json.copy 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.package-lock.json.copy
fi
exec node --test --test-concurrency=1 ./*.test.mjs
