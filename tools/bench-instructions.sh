#!/usr/bin/env bash
# Instructions per pair per frame and per pair torn down, counted by callgrind (steady even
# on a loaded machine): runs build/release/PairsInstructions under callgrind and reads the
# dump it makes for each K. Usage: tools/bench-instructions.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build/release}
command -v valgrind >/dev/null || { echo "valgrind missing: apt-get install -y valgrind"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg.%p" \
    "$build/PairsInstructions" >/dev/null 2>"$out/log" || { cat "$out/log"; exit 1; }
frames=60
for f in "$out"/cg.*.*; do
    desc=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
    total=$(sed -n 's/^summary: //p' "$f")
    echo "$desc $total"
done | awk -v frames=$frames '
    { split($1, a, "-"); kind[NR] = a[1]; k[NR] = a[2]; n[NR] = $2
      if (a[2] == 0) base[a[1]] = $2 }
    END {
        printf "%6s %22s %22s %24s\n", "pairs", "instr/frame", "instr/pair/frame", "teardown instr/pair"
        for (i = 1; i <= NR; ++i) if (kind[i] == "frames") {
            per = (k[i] > 0) ? (n[i] - base["frames"]) / frames / k[i] : 0
            for (j = 1; j <= NR; ++j) if (kind[j] == "teardown" && k[j] == k[i]) td = n[j]
            tdp = (k[i] > 0) ? (td - base["teardown"]) / k[i] : 0
            printf "%6d %22.0f %22.0f %24.0f\n", k[i], n[i] / frames, per, tdp
        }
    }'
