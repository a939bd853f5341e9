#!/usr/bin/env bash
# Makes a build's release archive, unpacks it into an empty folder outside the build
# tree and runs one program from there. The archive must hold the deliverables and the
# docs and nothing else, the programs without debug sections, the quick-start with the
# line ends of its platform; the program must write its results file beside itself.
# usage: unpack_and_run.sh <cpack> <CPackConfig.cmake> <package name> <win32|posix>
#                          <doc dir> "<deliverables>" <program> <results file> [<option>...]
# ARCHIVE_RUNNER, when set, runs the program (scripts/wine-run.sh for Windows builds);
# ARCHIVE_OBJDUMP lists the programs' sections.
set -u
# The program writes its run log whatever the caller's environment says.
unset SUITE_RUN_LOG
cpack=$1 config=$2 name=$3 os=$4 docdir=$5 deliverables=$6 program=$7 results=$8
shift 8
work=$(mktemp -d "${TMPDIR:-/tmp}/release-archive.XXXXXX")
trap 'cd /; rm -rf "$work"' EXIT
fail=0
fault() { echo "FAULT: $*"; fail=1; }

# The package folder is the test's own, so parallel tests and scripts/release.sh never
# share CPack's staging tree.
if ! "$cpack" --config "$config" -B "$work/package" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"; echo "FAULT: cpack failed"; exit 1
fi
if [ "$os" = win32 ]; then archive=$name.zip; else archive=$name.tar.gz; fi
made=$(cd "$work/package" && find . -maxdepth 1 -type f | sed 's|^\./||')
[ "$made" = "$archive" ] || { echo "FAULT: cpack made '$made', expected '$archive'"; exit 1; }

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$work/package/$archive") || { echo "FAULT: cannot unpack $archive"; exit 1; }
echo "$archive:"
(cd "$work/unpacked" && find . | sed -n 's|^\./||p' | sort)

# Windows users get the programs and README.txt side by side; Linux users the
# installed tree.
expected=()
for d in $deliverables; do
  if [ "$os" = win32 ]; then expected+=("$name/$d.exe"); else expected+=("$name/bin/$d"); fi
done
if [ "$os" = win32 ]; then
  quickstart=$name/README.txt bin=$name
  expected+=("$quickstart" "$name/run-suite.cmd")
else
  quickstart=$name/$docdir/QUICKSTART.txt bin=$name/bin
  expected+=("$quickstart" "$name/$docdir/README.md" "$name/bin/run-suite.sh")
  # Every document of the source's docs/, where the README's links lead.
  for doc in "$(dirname "$0")"/../../docs/*.md; do expected+=("$name/$docdir/docs/${doc##*/}"); done
fi
if ! diff <(printf '%s\n' "${expected[@]}" | sort) \
          <(cd "$work/unpacked" && find . -type f | sed 's|^\./||' | sort) >"$work/contents.diff"; then
  fault "contents of $archive differ from the expected (< expected, > found):"
  cat "$work/contents.diff"
fi

for file in "$work/unpacked/$bin"/*; do
  [ -f "$file" ] || continue
  [ "$os" = win32 ] || [ -x "$file" ] || fault "${file#"$work"/unpacked/} is not executable"
  case $file in *.txt|*.cmd|*.sh) continue ;; esac
  if "${ARCHIVE_OBJDUMP:-objdump}" -h "$file" | grep -q '\.debug'; then
    fault "${file#"$work"/unpacked/} carries debug sections"
  fi
done

text=$work/unpacked/$quickstart
if [ -f "$text" ]; then
  lines=$(tr -cd '\n' <"$text" | wc -c)
  crlf=$(grep -c $'\r$' "$text")
  if [ "$os" = win32 ]; then
    [ "$lines" -gt 0 ] && [ "$crlf" -eq "$lines" ] || fault "$quickstart: $crlf of $lines lines end in CRLF"
  else
    [ "$crlf" -eq 0 ] || fault "$quickstart: $crlf lines end in CR"
  fi
  for d in $deliverables; do grep -q "\<$d\>" "$text" || fault "$quickstart does not name $d"; done
  grep -q "run-suite" "$text" || fault "$quickstart does not name the suite runner"
fi

# The Linux quick-start names the lowest glibc and libstdc++ the programs run with: the
# newest symbol versions the programs ask for must not lie beyond them.
if [ "$os" = posix ] && [ -f "$text" ]; then
  newest() {  # symbol-version prefix: the highest version the programs need
    for file in "$work/unpacked/$bin"/*; do
      case $file in *.sh) ;; *) "${ARCHIVE_OBJDUMP:-objdump}" -T "$file" ;; esac
    done |
      grep -oE "\($1_[0-9.]+\)" | tr -d '()' | sed "s/^$1_//" | sort -V | tail -1
  }
  needs_glibc=$(newest GLIBC) needs_cxx=$(newest GLIBCXX)
  says_glibc=$(grep -oE 'glibc [0-9]+\.[0-9]+' "$text" | head -1 | cut -d' ' -f2)
  says_cxx=$(grep -oE 'GLIBCXX_[0-9.]*[0-9]' "$text" | head -1 | sed 's/^GLIBCXX_//')
  for pair in "glibc:$needs_glibc:$says_glibc" "GLIBCXX:$needs_cxx:$says_cxx"; do
    IFS=: read -r what needs says <<<"$pair"
    if [ -z "$says" ]; then
      fault "$quickstart does not say which $what the programs need ($needs)"
    elif [ "$(printf '%s\n%s\n' "$needs" "$says" | sort -V | tail -1)" != "$says" ]; then
      fault "the programs need $what $needs, $quickstart says $says"
    fi
  done
  echo "needs glibc $needs_glibc, GLIBCXX $needs_cxx (quick-start: $says_glibc, $says_cxx)"
fi

# The program started in the unpacked folder writes its results there, with the run's
# line in the run log beside them, and nothing else.
cd "$work/unpacked/$bin" || exit 1
before=$(ls -1)
if [ -n "${ARCHIVE_RUNNER:-}" ]; then
  "$ARCHIVE_RUNNER" "./$program" "$@" </dev/null >"$work/run.out" 2>"$work/run.err"
else
  "./$program" "$@" </dev/null >"$work/run.out" 2>"$work/run.err"
fi
status=$?
echo "$program $*: exit $status"
[ $status -eq 0 ] || { fault "exit status $status"; cat "$work/run.err"; }
new=$(comm -13 <(echo "$before") <(ls -1))
want=$(printf '%s\n' "$results" suite-runs.jsonl | sort)
[ "$new" = "$want" ] || fault "the run left '$new' beside the program, expected $results and suite-runs.jsonl"
[ -s "$results" ] || fault "$results is empty"
[ "$(wc -l <suite-runs.jsonl)" -eq 1 ] || fault "suite-runs.jsonl holds $(wc -l <suite-runs.jsonl) lines, expected 1"

exit $fail
