#!/usr/bin/env bash
# End to end on a real Slurm cluster of three nodes on this machine: the batch job runs the
# bus and CPU tests on every node, each node's folder holds complete records, the fleet view
# lists all three; then one node's records are replaced by slower ones and the view must
# name that node and no other. The cluster is stopped whatever happens.
# Usage: cluster_test.sh BIN_DIR WORK_DIR     (needs root; exits 77, skipped, without it)
set -u
here=$(cd "$(dirname "$0")" && pwd)
slurm=$here/..
bin=$1 work=$2
if [ "$(id -u)" -ne 0 ]; then
  echo "cluster test: skipped, slurmd needs root"
  exit 77
fi
rm -rf -- "$work"
mkdir -p -- "$work"
cluster=$work/cluster
trap 'bash "$slurm/local-cluster.sh" stop "$cluster" >/dev/null 2>&1 || true' EXIT INT TERM
fail() {
  echo "FAIL: $*"
  for f in "$cluster"/log/*.log; do [ -f "$f" ] && { echo "--- $f"; tail -n 20 "$f"; }; done
  exit 1
}

out=$(bash "$slurm/local-cluster.sh" start "$cluster" 3) || fail "the cluster did not start: $out"
echo "$out"
eval "$(grep '^export SLURM_CONF=' <<<"$out")"
sinfo -N

results=$work/results
job_out=$work/job.out
(cd "$work" && SUITE_BIN=$bin SUITE_RESULTS=$results SUITE_PROGRAMS="quindle dunmo" SUITE_BUS_OPTIONS="m 5 p 1" \
  timeout 600 sbatch --wait -N 3 --output="$job_out" "$slurm/suite.sbatch") || {
  cat "$job_out" 2>/dev/null
  fail "the job failed"
}
echo "--- the job's output"
cat "$job_out"

for node in n1 n2 n3; do
  for file in Quindle.txt CPUInfo.txt; do
    [ -s "$results/$node/$file" ] || fail "$node wrote no $file"
  done
  [ "$(cat "$results/$node/logs/status")" = ok ] || fail "$node did not finish"
done
# Complete records: every record the JSON export has of each node is complete.
"$bin/benchreport" --fleet "$results" --json "$work/fleet.json" || fail "the fleet view failed"
python3 - "$work/fleet.json" <<'PY' || fail "incomplete records or a node missing"
import json, sys
fleet = json.load(open(sys.argv[1]))["fleet"]
nodes = {n["name"]: n for n in fleet["nodes"]}
assert sorted(nodes) == ["n1", "n2", "n3"], nodes
for n in nodes.values():
    # quindle64 writes the 64-bit record; dunmo64 one more
    assert n["records"] >= 2 and n["records"] == n["complete"], n
figs = {v["node"] for f in fleet["figures"] for v in f["nodes"]}
assert figs == {"n1", "n2", "n3"}, figs
PY
[ -s "$results/fleet.html" ] || fail "the job wrote no fleet.html"
grep -q "Bus speed, build 64: ratio of each node" "$job_out" || fail "the job's output has no fleet view"

# Three nodes on one machine measure each other's load, so the twins are n1's real records
# twice over, and n2 gets them at 60%.
for node in n2 n3; do
  rm -f -- "$results/$node"/*.txt
done
cp -- "$results/n1"/*.txt "$results/n3/"
python3 "$here/../../../report/tests/slow_records.py" "$results/n1" "$results/n2" 0.6
view=$("$bin/benchreport" --fleet "$results" --html "$work/fleet-slow.html" --summary) || fail "the fleet view failed"
echo "--- the fleet view with n2 slowed"
head -n 8 <<<"$view"
grep -q '^Outlying nodes: n2 (' <<<"$view" || fail "n2 is not named"
if grep -E '^  n[13] ' <<<"$view"; then fail "a twin is named"; fi
# One run a node, two of them equal: a MAD of 0 (no z-score) and no test (p needs 3 runs).
grep -qE '^  n2 +bus +64 +ReadAll, 1 thread, 6 KB +1 .* 0\.60 +- +-$' <<<"$view" || fail "no n2 ReadAll outlier at 0.60"
grep -qx '1 run per node: repeat with SUITE_REPEAT=3 before trusting an outlier' <<<"$view" ||
  fail "no warning of one run per node"
echo "cluster test: passed"
