#!/usr/bin/env bash
# The batch job outside a real cluster. First its option checks: each wrong option ends it
# with status 2 and a message naming the option, before anything runs. Then its node part
# under stand-ins for srun and scontrol (one node, n1, on this machine) and for the
# programs: a node whose program ends well but adds no record fails the job, naming it.
# Usage: job_options_test.sh BIN_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
job=$here/../suite.sbatch
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect STATUS TEXT VAR=VALUE...: runs the job with those variables, from an empty folder.
expect() {
  local status=$1 text=$2
  shift 2
  local out rc
  out=$(cd "$work" && env -u SLURM_JOB_ID -u SUITE_BIN -u SUITE_PROGRAMS -u SUITE_BUS_OPTIONS -u SUITE_REPEAT \
    -u SUITE_RESULTS "$@" bash "$job" 2>&1)
  rc=$?
  if [ "$rc" -ne "$status" ] || [[ $out != *"$text"* ]]; then
    echo "FAIL: $* -> status $rc, output: $out (expected status $status and: $text)"
    failures=$((failures + 1))
  fi
}

# nl is read by the cases' eval.
# shellcheck disable=SC2034  # used inside eval
nl=$'\n'
ok="SUITE_BIN=$bin"
# status  message  variables
while IFS='|' read -r status text vars; do
  [ -n "$status" ] || continue
  args=()
  eval "args=($vars)"
  expect "$status" "$text" "${args[@]}"
done <<EOF_CASES
2|SUITE_PROGRAMS: unknown program 'whets' (the programs are sorvet, kestrum, quindle and dunmo)|"$ok" SUITE_PROGRAMS="quindle whets"
2|SUITE_BIN: no such folder: $work/no-such-build|SUITE_BIN=no-such-build
2|no programs: build the linux64 preset under $work, or set SUITE_BIN|PATH=/usr/bin:/bin
2|SUITE_PROGRAMS: quindle: no quindle64 quindle32 in $work|SUITE_BIN="$work" SUITE_PROGRAMS=quindle
2|SUITE_REPEAT must be a whole number from 1 to 100, not '0'|"$ok" SUITE_REPEAT=0
2|SUITE_REPEAT must be a whole number from 1 to 100, not '2;ls'|"$ok" SUITE_REPEAT='2;ls'
2|SUITE_REPEAT must be a whole number from 1 to 100, not '101'|"$ok" SUITE_REPEAT=101
2|SUITE_REPEAT must be a whole number from 1 to 100, not '18446744073709551616'|"$ok" SUITE_REPEAT=18446744073709551616
2|SUITE_REPEAT must be a whole number from 1 to 100, not '007'|"$ok" SUITE_REPEAT=007
2|SUITE_BUS_OPTIONS: '../x.txt': the bus test's results stay in the node's folder|"$ok" SUITE_BUS_OPTIONS="p 1 ../x.txt"
2|SUITE_BUS_OPTIONS: 'l': option l names a results file; the bus test's results stay in the node's folder as Quindle.txt|"$ok" SUITE_BUS_OPTIONS="l bus.csv"
2|SUITE_BUS_OPTIONS: 'Log': option l|"$ok" SUITE_BUS_OPTIONS="m 5 Log"
2|SUITE_BUS_OPTIONS: '--help' asks the bus test for its help or version: it would print that and measure nothing|"$ok" SUITE_BUS_OPTIONS="--help"
2|SUITE_BUS_OPTIONS: '-H' asks the bus test for its help|"$ok" SUITE_BUS_OPTIONS="m 5 -H"
2|SUITE_BUS_OPTIONS: '/?' asks the bus test for its help|"$ok" SUITE_BUS_OPTIONS="/?"
2|SUITE_BUS_OPTIONS: '--version' asks the bus test for its help or version|"$ok" SUITE_BUS_OPTIONS="--version"
2|SUITE_BUS_OPTIONS: '--auto' is no option of the bus test|"$ok" SUITE_BUS_OPTIONS="--auto"
2|SUITE_BUS_OPTIONS holds a control character (a newline, tab or escape)|"$ok" SUITE_BUS_OPTIONS="m 5\${nl}l bus.csv"
2|SUITE_PROGRAMS holds a control character|"$ok" SUITE_PROGRAMS="quindle\${nl}dunmo"
2|SUITE_RESULTS holds a control character|"$ok" SUITE_RESULTS=$'out\tdir'
2|SUITE_QUIET_CHECK holds a control character|"$ok" SUITE_QUIET_CHECK=$'off\e[2J'
2|not inside a Slurm job: submit it with sbatch|"$ok" SUITE_PROGRAMS="quindle dunmo" SUITE_BUS_OPTIONS="m -5 p 1 d"
2|not inside a Slurm job: submit it with sbatch|"$ok" SUITE_REPEAT=100
EOF_CASES
# (The last two are options the job takes: a negative value of m is the bus test's own
# to clamp. They get as far as asking for the job.)

# The node part, with stand-ins: srun runs its command here as node n1, scontrol names n1,
# and each program is a script that appends a record (or, as "quindle64" here, a program
# that ends well and writes nothing, as one given --help would).
fake=$work/fake programs=$work/programs
mkdir -p "$fake" "$programs"
cat >"$fake/srun" <<'SH'
#!/usr/bin/env bash
# srun [options] COMMAND...: the command is the last three words (bash -c run_node).
SLURMD_NODENAME=n1 exec "${@: -3}"
SH
cat >"$fake/scontrol" <<'SH'
#!/usr/bin/env bash
echo n1
SH
cat >"$programs/dunmo64" <<'SH'
#!/usr/bin/env bash
echo "a record" >>CPUInfo.txt
SH
cat >"$programs/quindle64" <<'SH'
#!/usr/bin/env bash
echo "usage: quindle64 [a] [d] [l file] [m ms] [p n]"
SH
chmod +x "$fake"/* "$programs"/*
cp -- "$bin/benchreport" "$programs/"
# run_job NAME VAR=VALUE...: the job as Slurm would start it, its output in $work/NAME.out.
run_job() {
  local name=$1
  shift
  (cd "$work" && env PATH="$fake:$PATH" SLURM_JOB_ID=7 SLURM_JOB_NUM_NODES=1 SLURM_JOB_NODELIST=n1 \
    SLURM_SUBMIT_DIR="$work" SUITE_BIN="$programs" SUITE_RESULTS="$work/$name" "$@" bash "$job" >"$work/$name.out" 2>&1)
}
run_job nothing SUITE_PROGRAMS="dunmo quindle" SUITE_REPEAT=2
rc=$?
out=$(cat "$work/nothing.out")
for want in "node n1: quindle64 measured nothing (exit 0 but no record added to Quindle.txt, run 1)" \
  "node n1: quindle64 measured nothing (exit 0 but no record added to Quindle.txt, run 2)" \
  "suite.sbatch: 1 node(s) failed: n1 (failed: quindle64 quindle64)"; do
  [[ $out == *"$want"* ]] || { echo "FAIL: the job's output lacks: $want"$'\n'"$out"; failures=$((failures + 1)); }
done
[ "$rc" -eq 1 ] || { echo "FAIL: a node that measured nothing: status $rc, expected 1"; failures=$((failures + 1)); }
[[ $out != *"dunmo64 measured nothing"* ]] || { echo "FAIL: dunmo64, which wrote its records, is named"; failures=$((failures + 1)); }
[ "$(grep -c 'a record' "$work/nothing/n1/CPUInfo.txt")" -eq 2 ] ||
  { echo "FAIL: dunmo64 did not run twice"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "job options: all checks passed"
exit $((failures > 0))
