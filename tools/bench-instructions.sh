#!/usr/bin/env bash
# Instructions counted by callgrind (steady even on a loaded machine): per pair per frame and
# per pair torn down (build/release/PairsInstructions, one dump for each K; the K = 0 frame is
# the settled main scene with no weapon), and the cold start of `weaponsim sim` on one frame
# with its peak resident size, and a tween a frame (build/release/TweenBench --frames). Usage:
# tools/bench-instructions.sh [BUILD_DIR]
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

printf 'frames 1\n' >"$out/one.sim"
cold=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build/weaponsim" sim "$out/one.sim" \
    2>&1 >/dev/null | sed -n 's/.*Collected : //p')
rss=""
if [ -x /usr/bin/time ]; then
    rss=$(/usr/bin/time -f "%M" "$build/weaponsim" sim "$out/one.sim" 2>&1 >/dev/null | tail -n 1)
    rss=", $(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }') MiB peak resident"
fi
echo "cold start of weaponsim sim on 'frames 1': $cold instructions$rss"

# 64,000 tweens for 20 frames, each case of build/release/TweenBench counted on its own.
if [ -x "$build/TweenBench" ]; then
    for c in "steady field" "churn field" "steady callback" "churn callback"; do
        # shellcheck disable=SC2086
        valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*CountedFrames*' \
            --callgrind-out-file="$out/tw.out" "$build/TweenBench" --frames 20 $c >/dev/null \
            2>"$out/log" || { cat "$out/log"; exit 1; }
        n=$(sed -n 's/^summary: //p;s/^totals: //p' "$out/tw.out" | head -n 1)
        awk -v n="$n" -v c="$c" 'BEGIN { printf "tweens, %s: %.1f instructions a tween a frame\n", c, n / 20 / 64000 }'
    done
fi
