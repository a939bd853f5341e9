#!/usr/bin/env bash
# local-cluster.sh stop with pid files that outlived their daemons: a pid file that names
# an unrelated live process (here a sleep started for the purpose) leaves that process
# running, while one that names a process whose command line names the cluster's
# slurm.conf (a stand-in daemon) stops it. Both pid files are removed.
# Usage: stale_pid_test.sh WORK_DIR     (needs root, as the script does; exits 77 without)
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$1
if [ "$(id -u)" -ne 0 ]; then
  echo "stale pid test: skipped, local-cluster.sh needs root"
  exit 77
fi
rm -rf -- "$work"
mkdir -p -- "$work/cluster/run"
cluster=$(cd "$work/cluster" && pwd -P)
echo "# a cluster that was never started" >"$cluster/slurm.conf"
sleep 600 &
unrelated=$!
python3 -c 'import time; time.sleep(600)' -f "$cluster/slurm.conf" -N n2 &
daemon=$!
trap 'kill "$unrelated" "$daemon" 2>/dev/null' EXIT
# The stand-in's command line is in place once /proc shows it.
for ((i = 0; i < 600; i++)); do
  tr '\0' ' ' <"/proc/$daemon/cmdline" 2>/dev/null | grep -qF -- "$cluster/slurm.conf" && break
  sleep 0.05
done
echo "$unrelated" >"$cluster/run/slurmd-n1.pid"
echo "$unrelated" >"$cluster/run/slurmctld.pid"
echo "$daemon" >"$cluster/run/slurmd-n2.pid"
fail=0
out=$(bash "$here/../local-cluster.sh" stop "$cluster" 2>&1)
rc=$?
echo "$out"
[ $rc -eq 0 ] || { echo "FAIL: stop exited $rc"; fail=1; }
kill -0 "$unrelated" 2>/dev/null || { echo "FAIL: stop ended the unrelated process $unrelated"; fail=1; }
grep -qx "local-cluster: slurmd-n1: pid $unrelated is no longer the daemon started here, left alone" <<<"$out" ||
  { echo "FAIL: no word of the stale slurmd-n1.pid"; fail=1; }
grep -qx "local-cluster: slurmctld: pid $unrelated is no longer the daemon started here, left alone" <<<"$out" ||
  { echo "FAIL: no word of the stale slurmctld.pid"; fail=1; }
wait "$daemon" 2>/dev/null
kill -0 "$daemon" 2>/dev/null && { echo "FAIL: stop left the cluster's own daemon $daemon running"; fail=1; }
left=$(ls "$cluster/run")
[ -z "$left" ] || { echo "FAIL: pid files left: $left"; fail=1; }
[ $fail -eq 0 ] && echo "stale pid test: passed"
exit $fail
