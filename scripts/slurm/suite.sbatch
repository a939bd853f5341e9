#!/usr/bin/env bash
#SBATCH --job-name=benchsuite
#SBATCH --exclusive
#SBATCH --ntasks-per-node=1
# Runs the benchmark suite on every node of the job, each node with the whole node to
# itself, and ends with benchreport's fleet view over all of them:
#
#   sbatch -N 16 scripts/slurm/suite.sbatch
#
# Each node runs the programs in plain mode, one after another, in its own folder
# <results>/<node name>/ (the node name as Slurm gives it); their console output goes to
# <results>/<node name>/logs/. The last step writes <results>/fleet.html and prints the
# fleet view (the outliers first) into the job's output. Nothing passes between the nodes
# except through the results folder, which must be on a file system they all share.
#
# Options, by environment variable (sbatch passes the submitting shell's environment on):
#   SUITE_RESULTS      results folder (default results/fleet-<job id> under the folder
#                      the job was submitted from)
#   SUITE_PROGRAMS     programs to run, in order (default "sorvet kestrum quindle dunmo");
#                      a name may carry its build, e.g. quindle64i
#   SUITE_BUS_OPTIONS  the bus test's own options, e.g. "m 5 p 1" for a short run
#   SUITE_REPEAT       runs of the programs per node (default 1, at most 100)
#   SUITE_BIN          folder of the programs and benchreport (default the linux64
#                      build's bin/ under the submit folder, else the folder of the
#                      programs found on PATH, as an installed prefix puts them)
#
# Exit status: 0 when every node ran every program and the fleet view was written, 1 when
# a node failed (it is named in the job's output and its folder keeps what it wrote) or
# the fleet view could not be made, 2 for a wrong option. A node fails when a program
# fails or ends without adding a record to its results file (it measured nothing). No
# SUITE_ variable may hold a control character; the bus options may not name a results
# file or ask for help.
set -uo pipefail

die_usage() {
  echo "suite.sbatch: $*" >&2
  exit 2
}

# No SUITE_ variable may hold a control character: the words of each are read from one
# line, so a newline would drop every word after it (and a tab or an escape is no
# word of any option).
for name in ${!SUITE_@}; do
  case ${!name} in *[[:cntrl:]]*) die_usage "$name holds a control character (a newline, tab or escape): give its words on one line, separated by blanks" ;; esac
done

submit=${SLURM_SUBMIT_DIR:-$PWD}
programs_text=${SUITE_PROGRAMS:-sorvet kestrum quindle dunmo}
repeat=${SUITE_REPEAT:-1}
read -r -a bus_options <<<"${SUITE_BUS_OPTIONS:-}"
read -r -a programs <<<"$programs_text"

# As scripts/run.sh --repeat: a whole number from 1 to 100, written without a leading zero.
case $repeat in '' | *[!0-9]* | 0*) die_usage "SUITE_REPEAT must be a whole number from 1 to 100, not '$repeat'" ;; esac
[ ${#repeat} -le 3 ] && [ "$repeat" -le 100 ] || die_usage "SUITE_REPEAT must be a whole number from 1 to 100, not '$repeat'"
[ ${#programs[@]} -gt 0 ] || die_usage "SUITE_PROGRAMS names no program"
# The bus test reads each word by its first letter. Its results stay in the node's folder
# as Quindle.txt, where the fleet view reads them, and every node must measure: no word
# may name a results file (l), a path, or ask for help or the version (--help, -h, /?,
# --version: the program would print and measure nothing). A value of m or p may be any
# whole number.
previous=""
for word in "${bus_options[@]}"; do
  case $previous in [mMpP]*) [[ $word =~ ^-?[0-9]+$ ]] && { previous=""; continue; } ;; esac
  case ${word,,} in
    --help | -h | /\? | --version) die_usage "SUITE_BUS_OPTIONS: '$word' asks the bus test for its help or version: it would print that and measure nothing" ;;
    */* | *\\*) die_usage "SUITE_BUS_OPTIONS: '$word': the bus test's results stay in the node's folder, give no path" ;;
    l*) die_usage "SUITE_BUS_OPTIONS: '$word': option l names a results file; the bus test's results stay in the node's folder as Quindle.txt" ;;
    -*) die_usage "SUITE_BUS_OPTIONS: '$word' is no option of the bus test (its options are the letters d, m and p, with their values)" ;;
  esac
  previous=$word
done

# The programs' folder.
if [ -n "${SUITE_BIN:-}" ]; then
  bin=$SUITE_BIN
  [ "${bin#/}" != "$bin" ] || bin=$submit/$bin
  [ -d "$bin" ] || die_usage "SUITE_BIN: no such folder: $bin"
elif [ -d "$submit/build/linux64/bin" ]; then
  bin=$submit/build/linux64/bin
elif found=$(command -v sorvet64 || command -v sorvet32); then
  bin=$(dirname -- "$found")
else
  die_usage "no programs: build the linux64 preset under $submit, or set SUITE_BIN to the programs' folder"
fi
bin=$(cd -- "$bin" && pwd -P)

# Each program word to its file: a family name takes the 64-bit build, else the 32-bit one.
executables=()
for name in "${programs[@]}"; do
  case $name in
    sorvet | kestrum | quindle | dunmo) candidates=("${name}64" "${name}32") ;;
    sorvet32 | sorvet64 | kestrum32 | kestrum64 | quindle32 | quindle64 | quindle64i | dunmo32 | dunmo64)
      candidates=("$name") ;;
    *) die_usage "SUITE_PROGRAMS: unknown program '$name' (the programs are sorvet, kestrum, quindle and dunmo)" ;;
  esac
  exe=""
  for c in "${candidates[@]}"; do
    if [ -x "$bin/$c" ]; then
      exe=$c
      break
    fi
  done
  [ -n "$exe" ] || die_usage "SUITE_PROGRAMS: $name: no ${candidates[*]} in $bin"
  executables+=("$exe")
done
[ -x "$bin/benchreport" ] || die_usage "no benchreport in $bin"

[ -n "${SLURM_JOB_ID:-}" ] || die_usage "not inside a Slurm job: submit it with sbatch -N NODES $0"

results=${SUITE_RESULTS:-results/fleet-$SLURM_JOB_ID}
[ "${results#/}" != "$results" ] || results=$submit/$results
mkdir -p -- "$results" || { echo "suite.sbatch: cannot make the results folder $results" >&2; exit 1; }
results=$(cd -- "$results" && pwd -P)

# One node's part: the programs, SUITE_REPEAT times, in <results>/<node>/. Its last line
# in logs/status says how it went; the batch step reads that back.
run_node() {
  local node=${SLURMD_NODENAME:?}
  local dir=$RUN_RESULTS/$node
  local bin=$RUN_BIN
  local -a exes bus
  read -r -a exes <<<"$RUN_EXECUTABLES"
  read -r -a bus <<<"$RUN_BUS_OPTIONS"
  mkdir -p -- "$dir/logs" || { echo "node $node: cannot make $dir"; return 1; }
  cd -- "$dir" || return 1
  echo "running" >logs/status
  local r exe rc file before after failed=""
  for ((r = 1; r <= RUN_REPEAT; r++)); do
    for exe in "${exes[@]}"; do
      case $exe in
        sorvet*) file=Whets.txt ;;
        kestrum*) file=Vimbrel.txt ;;
        quindle*) file=Quindle.txt ;;
        *) file=CPUInfo.txt ;;
      esac
      before=$(stat -c %s -- "$file" 2>/dev/null || echo 0)
      case $exe in
        sorvet*) "$bin/$exe" ;;
        quindle*) "$bin/$exe" a "${bus[@]}" ;;
        *) "$bin/$exe" a ;;
      esac </dev/null >>"logs/$exe.out" 2>>"logs/$exe.err"
      rc=$?
      after=$(stat -c %s -- "$file" 2>/dev/null || echo 0)
      if [ $rc -ne 0 ]; then
        echo "node $node: $exe failed (exit $rc, run $r), see $dir/logs/$exe.err"
        failed+=" $exe"
      elif [ "$after" -le "$before" ]; then
        # A run that ends well but adds no record measured nothing the fleet view can read.
        echo "node $node: $exe measured nothing (exit 0 but no record added to $file, run $r), see $dir/logs/$exe.err"
        failed+=" $exe"
      fi
    done
  done
  if [ -n "$failed" ]; then
    echo "failed:$failed" >logs/status
    return 1
  fi
  echo "ok" >logs/status
  echo "node $node: done"
}
export -f run_node
export RUN_RESULTS=$results RUN_BIN=$bin RUN_REPEAT=$repeat
export RUN_EXECUTABLES="${executables[*]}" RUN_BUS_OPTIONS="${bus_options[*]}"

echo "suite.sbatch: job $SLURM_JOB_ID on $SLURM_JOB_NUM_NODES nodes ($SLURM_JOB_NODELIST): ${executables[*]}," \
  "$repeat run(s) each, results in $results"
srun --nodes="$SLURM_JOB_NUM_NODES" --ntasks-per-node=1 --whole bash -c run_node
srun_status=$?

status=0
failed_nodes=()
while read -r node; do
  state=$(tail -n 1 -- "$results/$node/logs/status" 2>/dev/null || echo "did not start")
  if [ "$state" != ok ]; then
    failed_nodes+=("$node ($state)")
  fi
done < <(scontrol show hostnames "$SLURM_JOB_NODELIST")
if [ ${#failed_nodes[@]} -gt 0 ]; then
  echo "suite.sbatch: ${#failed_nodes[@]} node(s) failed: ${failed_nodes[*]}"
  status=1
elif [ $srun_status -ne 0 ]; then
  echo "suite.sbatch: the node step ended with status $srun_status"
  status=1
fi

# The fleet view over every node's folder (those that failed included, with what they wrote).
"$bin/benchreport" --fleet "$results" --html "$results/fleet.html" --summary || status=1
echo "suite.sbatch: fleet page $results/fleet.html"
exit $status
