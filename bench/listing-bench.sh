#!/usr/bin/env bash
# Time from pressing Refresh until a long listing is shown and painted in the
# window (worker, parse, model, view), beside curl's time for the raw listing
# of the same directory, same vsftpd on loopback, same run.
#   bench/listing-bench.sh [BUILD_DIR] [RUNS]
# Needs root (vsftpd logs in the local test user of scripts/ftp-test-user.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/vsftpd.sh
. "$here/bench/vsftpd.sh"
build=${1:-$here/build}
runs=${2:-3}
user=tidewell-ftp
pass=tidewell-ftp-pass

[ "$(id -u)" -eq 0 ] || { echo "listing-bench: run as root (vsftpd logs in a local user)" >&2; exit 1; }
"$here/scripts/ftp-test-user.sh"
cmake --build "$build" -j2 --target listing_bench >/dev/null
bench=$build/bench/listing_bench

work=$(mktemp -d /tmp/tidewell-listing-bench-XXXXXX)
vsftpd_pid=
cleanup() {
  [ -n "$vsftpd_pid" ] && kill "$vsftpd_pid" 2>/dev/null && wait "$vsftpd_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 711 "$work"
root=$work/root
mkdir -p /var/run/vsftpd/empty
sizes=(20000 100000)
for n in "${sizes[@]}"; do
  echo "making $n entries..." >&2
  mkdir -p "$root/dir$n"
  (cd "$root/dir$n" && seq -f "entry-%06g.txt" 1 "$n" | xargs touch)
done
chown -R "$user:$user" "$root"

start_vsftpd "$work" "$root"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
curl_once() {
  local TIMEFORMAT='%R'
  { time curl -sS -o /dev/null "ftp://$user:$pass@127.0.0.1:$port/dir$1/" ; } 2>&1
}

printf '\nMedian of %d runs, vsftpd on 127.0.0.1, offscreen window\n\n' "$runs"
printf '| entries | ours, list view (s) | ours, report view (s) | curl (s) | list/curl | report/curl |\n'
printf '|---|---|---|---|---|---|\n'
for n in "${sizes[@]}"; do
  list=$(QT_QPA_PLATFORM=offscreen "$bench" 127.0.0.1 "$port" "$user" "$pass" "$root/dir$n" "$runs" 2>/dev/null | median)
  report=$(QT_QPA_PLATFORM=offscreen "$bench" 127.0.0.1 "$port" "$user" "$pass" "$root/dir$n" "$runs" report 2>/dev/null | median)
  curl_s=$(for _ in $(seq "$runs"); do curl_once "$n"; done | median)
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
  printf '| %d | %s | %s | %s | %s | %s |\n' "$n" "$list" "$report" "$curl_s" \
    "$(ratio "$list" "$curl_s")" "$(ratio "$report" "$curl_s")"
done
