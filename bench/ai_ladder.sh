#!/usr/bin/env bash
# The strength of the computer levels against each other: win rates (first places) with 95% Wilson
# confidence intervals, played by `ludo simulate --playout --ai`, the levels' seats rotated so every
# seat of the board is played equally often by each side; then the time per Hard choice (median and
# 99th percentile), measured in one process on its own.
#
#   bench/ai_ladder.sh [--ludo PATH] [--matches N] [--jobs J] [--seed S] [--timing-matches N]
#
# Pairings: 2 players Hard vs Normal, 2 players Normal vs Easy, 4 players one Hard against three
# Normal. A match whose first place is shared (equal scores) counts as a win for each seat that
# shares it; "shared firsts" counts those extra first places over all seats.
set -euo pipefail
cd "$(dirname "$0")/.."

ludo=build/release/src/main/ludo
matches=10000
jobs=6
seed=1
timing=300
while [[ $# -gt 0 ]]; do
  case "$1" in
    --ludo) ludo=$2; shift 2 ;;
    --matches) matches=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --timing-matches) timing=$2; shift 2 ;;
    *) echo "usage: bench/ai_ladder.sh [--ludo PATH] [--matches N] [--jobs J] [--seed S] [--timing-matches N]" >&2; exit 2 ;;
  esac
done
[[ -x "$ludo" ]] || { echo "ai_ladder: no ludo binary at $ludo (scripts/build release)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The seat orders of a pairing: the level under test ("A") in each seat in turn.
rotations() {
  local players=$1 a=$2 b=$3
  if [[ $players == 2 ]]; then
    echo "$a,$b 0"
    echo "$b,$a 1"
  else
    echo "$a,$b,$b,$b 0"
    echo "$b,$a,$b,$b 1"
    echo "$b,$b,$a,$b 2"
    echo "$b,$b,$b,$a 3"
  fi
}

# Plays one pairing, split over rotations x jobs runs, and prints its line of the table.
pairing() {
  local name=$1 players=$2 a=$3 b=$4
  local dir="$work/$a-$players-$b"
  mkdir -p "$dir"
  local list="$dir/runs"
  : > "$list"
  local count
  count=$(rotations "$players" "$a" "$b" | wc -l)
  local runs=$((count * jobs))
  local per=$(((matches + runs - 1) / runs))
  local r=0
  while read -r levels seat; do
    for ((j = 0; j < jobs; j++)); do
      echo "$levels $seat $((seed * 1000 + r * 100 + j)) $dir/run_${seat}_$j" >> "$list"
    done
    r=$((r + 1))
  done < <(rotations "$players" "$a" "$b")
  local started=$SECONDS
  # Each line of the list is "levels seat seed output", appended to the fixed arguments.
  xargs -P "$jobs" -L 1 sh -c 'exec "$0" simulate --playout --matches "$1" --players "$2" --ai "$3" --seed "$5" > "$6"' \
    "$ludo" "$per" "$players" < "$list"
  local wins=0 total=0 shared=0
  while read -r levels seat runseed out; do
    local line
    line=$(grep '^first_places=' "$out") || { echo "ai_ladder: run $out did not finish" >&2; exit 1; }
    local counts=${line#first_places=}
    IFS=, read -r -a places <<< "$counts"
    wins=$((wins + places[seat]))
    total=$((total + per))
    local sum=0
    for n in "${places[@]}"; do sum=$((sum + n)); done
    shared=$((shared + sum - per))
  done < "$list"
  python3 - "$name" "$wins" "$total" "$((SECONDS - started))" "$shared" <<'EOF'
import math, sys
name, wins, total, seconds, shared = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
p = wins / total
z = 1.959964
centre = (p + z * z / (2 * total)) / (1 + z * z / total)
half = z * math.sqrt(p * (1 - p) / total + z * z / (4 * total * total)) / (1 + z * z / total)
print(f"| {name} | {total} | {wins} | {100 * p:.1f}% | {100 * (centre - half):.1f}% - {100 * (centre + half):.1f}% "
      f"| {shared} | {seconds} s |")
EOF
}

echo "ai_ladder: $matches matches per pairing, $jobs jobs, seed $seed, $ludo"
echo
echo "| Pairing (first level's win rate) | matches | wins | win rate | 95% interval | shared firsts | wall time |"
echo "|---|---|---|---|---|---|---|"
pairing "2 players: Hard vs Normal" 2 hard normal
pairing "2 players: Normal vs Easy" 2 normal easy
pairing "4 players: Hard vs 3 Normal" 4 hard normal
echo
echo "Time per Hard choice (one process, $timing matches each, Hard in the first seat):"
for players in 2 4; do
  levels=$([[ $players == 2 ]] && echo hard,normal || echo hard,normal,normal,normal)
  "$ludo" simulate --playout --matches "$timing" --players "$players" --ai "$levels" --seed "$seed" --time-choices \
    | grep '^hard_choices=' | sed "s/^/  $players players: /"
done
