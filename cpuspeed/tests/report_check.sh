# check_report <file> <first line> <32|64>: the file holds, from that line on, exactly
# one report of the CPU speed test in its format (33 lines). Calls fail() per fault.
check_report() {
  local file=$1 first=$2 bits=$3
  mapfile -t lines < <(tr -d '\r' <"$file" | tail -n +"$first")
  [ "${#lines[@]}" = 33 ] || fail "$file: ${#lines[@]} report lines, expected 33"
  local float='^  32 bit SSE   MFLOPS      [ 0-9]{8} [ 0-9]{8} [ 0-9]{8}$'
  local int='^  32 bit Integer MIPS      [ 0-9]{8} [ 0-9]{8} [ 0-9]{8}$'
  local stamp='[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}'
  local expected=(
    '^$' '^$' '^ #{69}$'
    "^   CPU ID and MP Speed Test $bits bit Version 1\\.0 $stamp\$"
    '^ $' '^      Kernels assembled by GNU assembler.*[0-9]$' '^$'
    '^  CPUID and RDTSC Assembly Code$'
    '^  CPU ' '^  .*MHz' '^  (Has|No) MMX' '^  [A-Za-z]' '^  .*processor architecture' '^  [A-Za-z]'
    '^  Memory' '^  User Virtual Space' '^$'
    '^  Speed adding to registers   Pass 1   Pass 2   Pass 3$' '^$'
    '^  Separate Tests$' "$float" "$int" '^$'
    '^  Two Threads Equal Priority$' "$float" "$int" '^$'
    '^  Four Threads, First Normal Priority, Others Normal - 1$' "$float" "$int" "$float" "$int"
    '^$')
  local i
  for i in "${!expected[@]}"; do
    [[ "${lines[$i]-}" =~ ${expected[$i]} ]] || fail "$file line $((first + i)): '${lines[$i]-}' does not match '${expected[$i]}'"
  done
  # Rows of the main thread are never 0: it ran every pass.
  for i in 20 21 24 28; do
    local words
    read -r -a words <<<"${lines[$i]-}"
    for v in "${words[@]: -3}"; do [[ "$v" =~ ^[0-9]+$ && "$v" -gt 0 ]] || fail "$file line $((first + i)): a pass of 0"; done
  done
}
