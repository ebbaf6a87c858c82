#!/usr/bin/env bash
# Throughput and CPU of the FTP engine against curl and lftp, same vsftpd on
# loopback, same run: 1 GiB download and upload, and a listing of 20,000 entries;
# then 1 GiB each way over explicit TLS against curl --ssl-reqd -k and lftp.
#   bench/engine-bench.sh [BUILD_DIR] [RUNS]
# SUITE=plain or SUITE=tls runs only those cases.
# Needs root (vsftpd logs in the local test user of scripts/ftp-test-user.sh).
# FTPBENCH=/path/to/ftpbench measures that binary as it is (to compare builds).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/vsftpd.sh
. "$here/bench/vsftpd.sh"
build=${1:-$here/build}
runs=${2:-3}
user=tidewell-ftp
pass=tidewell-ftp-pass
size=$((1024 * 1024 * 1024))
entries=20000

[ "$(id -u)" -eq 0 ] || { echo "engine-bench: run as root (vsftpd logs in a local user)" >&2; exit 1; }
"$here/scripts/ftp-test-user.sh"
# Server and clients run ahead of other work on the machine (they inherit this
# priority), so that a build next door decides the figures less.
renice -n -10 -p $$ >/dev/null
ftpbench=${FTPBENCH:-$build/bench/ftpbench}
[ -n "${FTPBENCH:-}" ] || cmake --build "$build" -j2 --target ftpbench >/dev/null

work=$(mktemp -d /tmp/tidewell-bench-XXXXXX)
# The server's files live in memory when there is room, so the server's disk
# does not decide the upload figures; downloads go to a file on disk, as the
# product writes them.
serve=$work
if [ "$(df --output=avail -k /dev/shm 2>/dev/null | tail -1)" -gt $((3 * 1024 * 1024)) ] 2>/dev/null; then
  serve=$(mktemp -d /dev/shm/tidewell-bench-XXXXXX)
fi
vsftpd_pid=
tls_pid=
cleanup() {
  for pid in $vsftpd_pid $tls_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work" "$serve"
}
trap cleanup EXIT
chmod 711 "$work" "$serve"
root=$serve/root
mkdir -p "$root/many" /var/run/vsftpd/empty
echo "making the 1 GiB file and $entries entries..." >&2
head -c "$size" /dev/urandom > "$root/big.bin"
(cd "$root/many" && seq -f "entry-%05g.txt" 1 "$entries" | xargs touch)
chown -R "$user:$user" "$root"

# A second vsftpd that requires explicit TLS, with a certificate made here.
mkdir -p "$work/tls"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost \
  -keyout "$work/tls/key.pem" -out "$work/tls/cert.pem" 2>/dev/null
start_vsftpd "$work/tls" "$root" "ssl_enable=YES
rsa_cert_file=$work/tls/cert.pem
rsa_private_key_file=$work/tls/key.pem
force_local_logins_ssl=YES
force_local_data_ssl=YES
require_ssl_reuse=YES
ssl_ciphers=HIGH"
tls_port=$port tls_pid=$vsftpd_pid
start_vsftpd "$work" "$root"

url=ftp://$user:$pass@127.0.0.1:$port
if [ -n "${HOLD:-}" ]; then echo "HOLD $port $root $work"; sleep "$HOLD"; exit 0; fi
# Prints "elapsed user+system" of one command.
measure() {
  local TIMEFORMAT='%R %U %S'
  { time "$@" >/dev/null 2>"$work/err" ; } 2>"$work/time" || { cat "$work/err" >&2; return 1; }
  awk '{ printf "%s %.3f\n", $1, $2 + $3 }' "$work/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# lftp with its defaults (passive, like curl), failing on the first error.
lftp_do() {
  lftp -u "$user,$pass" -p "$port" -e "set cmd:fail-exit yes; set xfer:clobber yes; $1; quit" 127.0.0.1
}
# The same over explicit TLS for data and control, any certificate (as curl -k).
lftp_tls() {
  lftp -u "$user,$pass" -p "$tls_port" -e "set cmd:fail-exit yes; set xfer:clobber yes; set ftp:ssl-force true; \
set ftp:ssl-protect-data true; set ssl:verify-certificate no; $1; quit" 127.0.0.1
}
declare -A cases samples_e samples_c secs cpu
order=()
add_case() { # name command...
  local name=$1; shift
  order+=("$name")
  cases[$name]=$(printf '%q ' "$@")
}
add_case get-ours "$ftpbench" get 127.0.0.1 "$port" "$user" "$pass" big.bin "$work/down.bin"
add_case get-ours-pasv "$ftpbench" get 127.0.0.1 "$port" "$user" "$pass" big.bin "$work/down.bin" passive
add_case get-curl curl -sS -o "$work/down.bin" "$url/big.bin"
add_case get-lftp lftp_do "get big.bin -o $work/down.bin"
# The same to /dev/null: the engines alone, without the local disk.
add_case null-ours "$ftpbench" get 127.0.0.1 "$port" "$user" "$pass" big.bin /dev/null
add_case null-ours-pasv "$ftpbench" get 127.0.0.1 "$port" "$user" "$pass" big.bin /dev/null passive
add_case null-curl curl -sS -o /dev/null "$url/big.bin"
add_case null-lftp lftp_do "get big.bin -o /dev/null"
add_case put-ours "$ftpbench" put 127.0.0.1 "$port" "$user" "$pass" "$root/big.bin" up.bin
add_case put-ours-pasv "$ftpbench" put 127.0.0.1 "$port" "$user" "$pass" "$root/big.bin" up.bin passive
add_case put-curl curl -sS -T "$root/big.bin" "$url/up.bin"
add_case put-lftp lftp_do "put $root/big.bin -o up.bin"
add_case list-ours "$ftpbench" list 127.0.0.1 "$port" "$user" "$pass" many
add_case list-curl curl -sS -o /dev/null "$url/many/"
add_case list-lftp lftp_do "ls many/"
plain_cases=("${order[@]}")
order=()
# Over explicit TLS; ours passive, as curl is.
tls_url=ftp://$user:$pass@127.0.0.1:$tls_port
add_case tls-get-ours "$ftpbench" get 127.0.0.1 "$tls_port" "$user" "$pass" big.bin "$work/down.bin" passive tls
add_case tls-get-curl curl -sS --ssl-reqd -k -o "$work/down.bin" "$tls_url/big.bin"
add_case tls-null-ours "$ftpbench" get 127.0.0.1 "$tls_port" "$user" "$pass" big.bin /dev/null passive tls
add_case tls-null-curl curl -sS --ssl-reqd -k -o /dev/null "$tls_url/big.bin"
add_case tls-put-ours "$ftpbench" put 127.0.0.1 "$tls_port" "$user" "$pass" "$root/big.bin" up.bin passive tls
add_case tls-put-curl curl -sS --ssl-reqd -k -T "$root/big.bin" "$tls_url/up.bin"
add_case tls-get-lftp lftp_tls "get big.bin -o $work/down.bin"
add_case tls-null-lftp lftp_tls "get big.bin -o /dev/null"
add_case tls-put-lftp lftp_tls "put $root/big.bin -o up.bin"
tls_cases=("${order[@]}")
case ${SUITE:-all} in
  plain) order=("${plain_cases[@]}") ;;
  tls) order=("${tls_cases[@]}") ;;
  *) order=("${plain_cases[@]}" "${tls_cases[@]}") ;;
esac

echo "running $runs rounds of every case..." >&2
# Rounds, not one case after another, so disk write-back and caches fall on all alike.
# ONLY="case case..." runs a subset and prints raw medians (for tuning).
[ -n "${ONLY:-}" ] && order=($ONLY)
for round in $(seq "$runs"); do
  # Each round starts one case further on, so no case always comes first.
  n=${#order[@]}
  for ((k = 0; k < n; k++)); do
    name=${order[$(((k + round) % n))]}
    sync
    read -r e c < <(eval "measure ${cases[$name]}")
    samples_e[$name]+="$e "
    samples_c[$name]+="$c "
    rm -f "$work/down.bin" "$root/up.bin"
  done
  echo "round $round done" >&2
done
for name in "${order[@]}"; do
  secs[$name]=$(printf '%s\n' ${samples_e[$name]} | median)
  cpu[$name]=$(printf '%s\n' ${samples_c[$name]} | median)
done

if [ -n "${ONLY:-}" ]; then # a subset, for tuning: raw medians only
  for name in "${order[@]}"; do echo "$name ${secs[$name]} s ${cpu[$name]} cpu-s"; done
  exit 0
fi

mbps() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.0f", b / s / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
better() { awk -v a="$1" -v b="$2" 'BEGIN { print (a > b ? a : b) }'; }
fewer() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }
if [ -n "${secs[get-ours]:-}" ]; then
  printf '\nMedian of %d runs, vsftpd on 127.0.0.1 serving from %s, 1 GiB file, %d-entry listing\n' "$runs" "$(df --output=fstype "$root" | tail -1)" "$entries"
  printf 'Ratios: ours to the better peer (speed: above 1 is faster; CPU: below 1 is less).\n\n'
  printf '| case | ours MB/s | curl MB/s | lftp MB/s | speed ratio | ours CPU s | curl CPU s | lftp CPU s | CPU ratio |\n'
  printf '|---|---|---|---|---|---|---|---|---|\n'
  for op in get null put; do
    for mode in "" -pasv; do
      o=$op-ours$mode c=$op-curl l=$op-lftp
      case $op in
        get) label="download to a file" ;;
        null) label="download to /dev/null" ;;
        put) label="upload" ;;
      esac
      label+=$([ -n "$mode" ] && echo " (ours passive)" || echo " (ours active)")
      mo=$(mbps "$size" "${secs[$o]}") mc=$(mbps "$size" "${secs[$c]}") ml=$(mbps "$size" "${secs[$l]}")
      printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$label" "$mo" "$mc" "$ml" \
        "$(ratio "$mo" "$(better "$mc" "$ml")")" "${cpu[$o]}" "${cpu[$c]}" "${cpu[$l]}" \
        "$(ratio "${cpu[$o]}" "$(fewer "${cpu[$c]}" "${cpu[$l]}")")"
    done
  done
  # For the listing, time: below 1 is faster.
  printf '| listing (%d entries), seconds | %s s | %s s | %s s | %s | %s | %s | %s | %s |\n' "$entries" \
    "${secs[list-ours]}" "${secs[list-curl]}" "${secs[list-lftp]}" \
    "$(ratio "${secs[list-ours]}" "$(fewer "${secs[list-curl]}" "${secs[list-lftp]}")")" \
    "${cpu[list-ours]}" "${cpu[list-curl]}" "${cpu[list-lftp]}" \
    "$(ratio "${cpu[list-ours]}" "$(fewer "${cpu[list-curl]}" "${cpu[list-lftp]}")")"
fi
if [ -n "${secs[tls-get-ours]:-}" ]; then
  printf '\nExplicit TLS (%s), median of %d runs, vsftpd on 127.0.0.1, 1 GiB file; ours passive, as the peers\n\n' \
    "$(openssl version | cut -d' ' -f1-2)" "$runs"
  printf '| case | ours MB/s | curl MB/s | lftp MB/s | speed ratio | ours CPU s | curl CPU s | lftp CPU s | CPU ratio |\n'
  printf '|---|---|---|---|---|---|---|---|---|\n'
  for op in get null put; do
    case $op in
      get) label="download to a file" ;;
      null) label="download to /dev/null" ;;
      put) label="upload" ;;
    esac
    o=tls-$op-ours c=tls-$op-curl l=tls-$op-lftp
    mo=$(mbps "$size" "${secs[$o]}") mc=$(mbps "$size" "${secs[$c]}") ml=$(mbps "$size" "${secs[$l]}")
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$label" "$mo" "$mc" "$ml" \
      "$(ratio "$mo" "$(better "$mc" "$ml")")" "${cpu[$o]}" "${cpu[$c]}" "${cpu[$l]}" \
      "$(ratio "${cpu[$o]}" "$(fewer "${cpu[$c]}" "${cpu[$l]}")")"
  done
fi
