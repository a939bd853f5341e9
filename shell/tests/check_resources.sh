#!/usr/bin/env bash
# Compiles one program's generated resource script with windres, decompiles the result
# and compares it with the expected resources, written with symbolic style names.
#   check_resources.sh <rc_writer> <windres> memory|bus|cpu 32|64 <expected file>
# With a built program (a path ending in .exe) in place of the writer, the resources
# inside that program are checked instead (kind and bits are then only reported).
set -euo pipefail
writer=$1 windres=$2 kind=$3 bits=$4 expected=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [[ $writer == *.exe ]]; then
  "$windres" -i "$writer" -O rc -o "$work/decompiled.rc"
else
  "$writer" "$kind" "$bits" "$work/p.rc" "$work/p.ico"
  "$windres" -i "$work/p.rc" -O res -o "$work/p.res"
  "$windres" -i "$work/p.res" -O rc -o "$work/decompiled.rc"
fi

# Style bits as names: window bits, then the dialog's or the control class's own bits.
names() {  # <value> <class: DIALOG, BUTTON, STATIC, LISTBOX>
  local v=$(( $1 )) class=$2 out=()
  local -a window=(0x80000000:WS_POPUP 0x40000000:WS_CHILD 0x10000000:WS_VISIBLE
                   0x00C00000:WS_CAPTION 0x00800000:WS_BORDER 0x00200000:WS_VSCROLL
                   0x00080000:WS_SYSMENU 0x00010000:WS_TABSTOP)
  local -a own
  case $class in
    DIALOG) own=(0x400:DS_CONTROL 0x80:DS_MODALFRAME 0x4:DS_3DLOOK) ;;
    LISTBOX) own=(0x80:LBS_USETABSTOPS 0x1:LBS_NOTIFY) ;;
    BUTTON) own=(0x7:BS_GROUPBOX 0x1:BS_DEFPUSHBUTTON) ;;
    STATIC) own=(0x3:SS_ICON 0x1:SS_CENTER) ;;
  esac
  local pair bit
  for pair in "${window[@]}" "${own[@]}"; do
    bit=$(( ${pair%%:*} ))
    if (( (v & bit) == bit )); then out+=("${pair#*:}"); v=$(( v & ~bit )); fi
  done
  if [ "$class" = BUTTON ] && ! [[ " ${out[*]} " =~ BS_ ]]; then out+=(BS_PUSHBUTTON); fi
  if [ "$class" = STATIC ] && ! [[ " ${out[*]} " =~ SS_ ]]; then out+=(SS_LEFT); fi
  (( v == 0 )) || out+=("$(printf '0x%x' "$v")")
  local IFS='|'
  echo "${out[*]}"
}

style_re='^STYLE (0x[0-9a-fA-F]+)$'
control_re='^(  CONTROL ".*", -?[0-9]+, "([A-Z]+)", )(0x[0-9a-fA-F]+)(, .*)$'
skip=0
while IFS= read -r line; do
  line=${line%$'\r'}
  line=${line/ MOVEABLE PURE DISCARDABLE/}  # memory flags that only a .res file carries
  # Icon image data and the group icon's table are checked below, not line by line.
  if [[ $line =~ RT_ICON|RT_GROUP_ICON ]]; then skip=1; continue; fi
  if (( skip )); then [ "$line" = END ] && skip=0; continue; fi
  case $line in ''|'/*'*|'   Name:'*|LANGUAGE*) continue ;; esac
  if [[ $line =~ $style_re ]]; then
    echo "STYLE $(names "${BASH_REMATCH[1]}" DIALOG)"
  elif [[ $line =~ $control_re ]]; then
    echo "${BASH_REMATCH[1]}$(names "${BASH_REMATCH[3]}" "${BASH_REMATCH[2]}")${BASH_REMATCH[4]}"
  else
    echo "$line"
  fi
done < "$work/decompiled.rc" > "$work/actual.txt"

status=0
diff -u "$expected" "$work/actual.txt" || status=1
# One icon image, named GenericIcon.
grep -q '^"GENERICICON" 14 /\* RT_GROUP_ICON \*/' "$work/decompiled.rc" || { echo "no GenericIcon group icon"; status=1; }
grep -q 'Has 1 elements' "$work/decompiled.rc" || { echo "GenericIcon is not one image"; status=1; }
[ $status = 0 ] && echo "resources of $kind ($bits-bit) as expected"
exit $status
