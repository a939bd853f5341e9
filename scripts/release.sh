#!/usr/bin/env bash
# Builds the four presets and makes their release archives in build/release/:
# BenchmarkSuite-<version>-linux64.tar.gz, -linux32.tar.gz, -win64.zip and -win32.zip
# (the version is the project's, in CMakeLists.txt). JOBS sets the build's parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${JOBS:-$(nproc)}
out=$PWD/build/release
rm -rf "$out"
mkdir -p "$out"
for preset in linux64 linux32 win64 win32; do
  echo "=== $preset: configure, build and package"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  if ! (cd "build/$preset" && cpack --config CPackConfig.cmake -B "$out") >"$out/cpack-$preset.log" 2>&1; then
    cat "$out/cpack-$preset.log" >&2
    echo "release.sh: packaging $preset failed" >&2
    exit 1
  fi
  rm -f "$out/cpack-$preset.log"
done
rm -rf "$out/_CPack_Packages"
echo "Release archives in $out:"
ls -1 "$out"
