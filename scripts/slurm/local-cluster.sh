#!/usr/bin/env bash
# A whole Slurm cluster on this one machine, for trying the suite's batch job without a
# real cluster: one slurmctld and NODES slurmd processes (named n1, n2, ...), all on this
# host with ports of their own, everything (slurm.conf, state, spool, logs, pid files) in
# the folder DIR. Needs root (slurmd runs as root) and Debian's slurm-wlm and munge.
#
#   local-cluster.sh start DIR [NODES]   start it (default 3 nodes); prints the line
#                                        export SLURM_CONF=DIR/slurm.conf
#   local-cluster.sh status DIR          the daemons it started, and sinfo
#   local-cluster.sh stop DIR            stop every daemon it started, by its PID (only
#                                        while that process is still the daemon: its
#                                        command line names DIR/slurm.conf)
#
# munged is shared with the machine: if it already answers it is used as it is, else it
# is started (as the munge user), and "stop" ends it once no cluster started here (from
# any DIR) is still running. Clusters of several DIRs run side by side: each picks its
# ports and starts its daemons under a lock of the machine, so two never pick the same.
set -euo pipefail

usage() {
  echo "usage: $0 start|stop|status DIR [NODES]" >&2
  exit 2
}
die() {
  echo "local-cluster: $*" >&2
  exit 1
}

[ $# -ge 2 ] || usage
command=$1
dir=$2
nodes=${3:-3}
case $command in start | stop | status) ;; *) usage ;; esac
case $nodes in '' | *[!0-9]* | 0*) die "NODES must be a whole number from 1, not '$nodes'" ;; esac
[ "$nodes" -le 64 ] || die "NODES must be at most 64, not $nodes"
if [ "$command" != start ] && [ ! -f "$dir/slurm.conf" ]; then
  die "$dir holds no cluster (no slurm.conf)"
fi
mkdir -p -- "$dir"
dir=$(cd -- "$dir" && pwd -P)
conf=$dir/slurm.conf
run=$dir/run
# Shared by every cluster of this machine: the lock, the munged this script started,
# and the DIRs whose clusters use it.
machine_lock=/run/lock/benchsuite-local-cluster.lock
shared_munged=/run/lock/benchsuite-local-cluster.munged.pid
munge_users=/run/lock/benchsuite-local-cluster.munge-users
lock_machine() {
  exec 6>"$machine_lock"
  flock 6
}
unlock_machine() { exec 6>&-; }

# pid_alive FILE: the process named in FILE is running.
pid_alive() {
  local pid
  [ -f "$1" ] || return 1
  pid=$(cat -- "$1" 2>/dev/null) || return 1
  case $pid in '' | *[!0-9]*) return 1 ;; esac
  kill -0 "$pid" 2>/dev/null
}

# daemon_alive FILE [CONF]: the process named in FILE runs and is still the daemon this
# script started: one of its arguments is the slurm.conf of its cluster (CONF, default
# this cluster's), or, for munged (which takes none), its program is munged. A pid file
# outlives its daemon (a crash, a reboot), and its number may since have gone to any
# other process.
daemon_alive() {
  local file=$1 want=${2:-$conf} pid arg first=""
  pid_alive "$file" || return 1
  pid=$(cat -- "$file")
  while IFS= read -r -d '' arg; do
    [ -n "$first" ] || first=$arg
    [ "$arg" = "$want" ] && return 0
  done <"/proc/$pid/cmdline" 2>/dev/null
  case $(basename -- "$file") in *munged*) [ "$(basename -- "$first")" = munged ] ;; *) return 1 ;; esac
}

# stop_pid FILE: ends the daemon named in FILE (TERM, then KILL after 10 s) and removes
# FILE. A process that is no longer that daemon is left alone.
stop_pid() {
  local file=$1 pid i
  if pid_alive "$file" && ! daemon_alive "$file"; then
    echo "local-cluster: $(basename -- "$file" .pid): pid $(cat -- "$file") is no longer the daemon started here, left alone" >&2
  elif pid_alive "$file"; then
    pid=$(cat -- "$file")
    kill "$pid" 2>/dev/null || true
    for ((i = 0; i < 100; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      kill -KILL "$pid" 2>/dev/null || true
      echo "local-cluster: $(basename -- "$file" .pid) (pid $pid) did not stop, killed" >&2
    fi
  fi
  rm -f -- "$file"
}

daemon_files() {
  local f
  for f in "$run"/slurmd-*.pid "$run"/slurmctld.pid "$run"/munged.pid; do
    [ -e "$f" ] && echo "$f"
  done
  return 0
}

# port_free PORT: nothing listens on PORT (TCP, any address).
port_free() {
  ! ss -Htln "sport = :$1" 2>/dev/null | grep -q .
}

# A run of NODES+1 free ports from 17000 on, in steps of 100, so that two clusters
# (or any other service) do not meet.
pick_ports() {
  local base p ok
  for ((base = 17000; base < 30000; base += 100)); do
    ok=1
    for ((p = base; p <= base + nodes; p++)); do
      port_free "$p" || { ok=0; break; }
    done
    if [ $ok = 1 ]; then
      echo "$base"
      return 0
    fi
  done
  return 1
}

start_munge() {
  if munge -n 2>/dev/null | unmunge >/dev/null 2>&1; then return 0; fi
  id munge >/dev/null 2>&1 || die "no munge user: install munge (scripts/setup.sh)"
  local key=/etc/munge/munge.key
  if [ ! -s "$key" ]; then
    mkdir -p /etc/munge
    mungekey --create --keyfile="$key" >/dev/null
    chown munge:munge "$key"
    chmod 0400 "$key"
    echo "local-cluster: created the munge key $key"
  fi
  mkdir -p /run/munge /var/log/munge /var/lib/munge
  chown munge:munge /run/munge /var/log/munge /var/lib/munge
  chmod 0755 /run/munge
  runuser -u munge -- munged 6>&-
  local i
  for ((i = 0; i < 300; i++)); do
    if munge -n 2>/dev/null | unmunge >/dev/null 2>&1; then
      cp /run/munge/munged.pid "$shared_munged"
      return 0
    fi
    sleep 0.1
  done
  die "munged did not start (see /var/log/munge/munged.log)"
}

write_conf() {
  local base=$1 host=$2
  local cpus memory
  cpus=$(nproc)
  memory=$(($(awk '/^MemTotal:/ {print $2}' /proc/meminfo) / 1024 / nodes / 2))
  cat >"$conf.tmp" <<EOF
# A cluster of $nodes nodes on $host, made by scripts/slurm/local-cluster.sh.
ClusterName=suitelocal
SlurmctldHost=$host
SlurmctldPort=$base
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
MpiDefault=none
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SwitchType=switch/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
SlurmdTimeout=60
InactiveLimit=0
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool/%n
SlurmctldPidFile=$run/slurmctld.pid
SlurmdPidFile=$run/slurmd-%n.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd-%n.log
NodeName=n[1-$nodes] NodeHostname=$host Port=$((base + 1))-$((base + nodes)) CPUs=$cpus RealMemory=$memory State=UNKNOWN
PartitionName=suite Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
  mv -- "$conf.tmp" "$conf"
}

start() {
  [ "$(id -u)" -eq 0 ] || die "slurmd needs root; run this as root"
  command -v slurmctld >/dev/null && command -v slurmd >/dev/null || die "no slurmctld/slurmd: install slurm-wlm (scripts/setup.sh)"
  if [ -n "$(daemon_files)" ]; then
    local f
    while read -r f; do
      daemon_alive "$f" && die "a cluster is already running in $dir (stop it first: $0 stop $dir)"
    done < <(daemon_files)
    rm -f -- "$run"/*.pid
  fi
  mkdir -p "$dir/state" "$dir/log" "$run"
  local host base i
  host=$(hostname -s)
  # Until the daemons listen, their ports look free to another start.
  lock_machine
  base=$(pick_ports) || die "no $((nodes + 1)) free ports between 17000 and 30000"
  write_conf "$base" "$host"
  for ((i = 1; i <= nodes; i++)); do mkdir -p "$dir/spool/n$i"; done
  start_munge
  grep -qxF -- "$dir" "$munge_users" 2>/dev/null || echo "$dir" >>"$munge_users"
  export SLURM_CONF=$conf
  slurmctld -f "$conf" -i 6>&- || die "slurmctld did not start (see $dir/log/slurmctld.log)"
  for ((i = 1; i <= nodes; i++)); do
    slurmd -f "$conf" -N "n$i" 6>&- || die "slurmd n$i did not start (see $dir/log/slurmd-n$i.log)"
  done
  for ((i = 0; i < 300; i++)); do
    port_free "$base" || break
    sleep 0.1
  done
  unlock_machine
  # Wait until every node reports idle.
  local idle=0
  for ((i = 0; i < 300; i++)); do
    idle=$(sinfo -h -N -o '%N %T' 2>/dev/null | awk '$2 == "idle"' | wc -l)
    [ "$idle" -eq "$nodes" ] && break
    sleep 0.2
  done
  if [ "$idle" -ne "$nodes" ]; then
    sinfo -N >&2 || true
    die "only $idle of $nodes nodes came up idle (logs in $dir/log)"
  fi
  echo "local-cluster: $nodes nodes idle, slurmctld on port $base"
  echo "export SLURM_CONF=$conf"
}

status() {
  local f any=0
  while read -r f; do
    any=1
    if daemon_alive "$f"; then
      echo "$(basename -- "$f" .pid): pid $(cat -- "$f")"
    else
      echo "$(basename -- "$f" .pid): not running"
    fi
  done < <(daemon_files)
  [ $any = 1 ] || echo "local-cluster: no daemons started from $dir"
  if daemon_alive "$run/slurmctld.pid"; then SLURM_CONF=$conf sinfo -N; fi
}

stop() {
  local f
  # Nodes first, so that the controller does not see them vanish while it runs.
  for f in "$run"/slurmd-*.pid; do [ -e "$f" ] && stop_pid "$f"; done
  stop_pid "$run/slurmctld.pid"
  stop_pid "$run/munged.pid"  # left by an earlier version of this script
  # munged, when this script started it, ends with the last cluster that used it.
  lock_machine
  local others="" d
  if [ -f "$munge_users" ]; then
    while read -r d; do
      [ "$d" != "$dir" ] && daemon_alive "$d/run/slurmctld.pid" "$d/slurm.conf" && others="$others$d"$'\n'
    done <"$munge_users"
  fi
  printf '%s' "$others" >"$munge_users"
  [ -n "$others" ] || stop_pid "$shared_munged"
  unlock_machine
  echo "local-cluster: stopped the daemons of $dir"
}

"$command"
