#!/usr/bin/env bash
# Kills the program with SIGKILL at random moments while it edits a book, restarts it, recovers with
# "Да", saves, and checks that the saved book holds at least what the window held two seconds before
# the kill. Usage: kill-test.sh DRIVER BOOK [TRIALS] (the driver is build/bin/recovery_kill_driver).
# KILL_TEST_SEED picks the moments and the edits; KILL_TEST_JOBS trials run at a time (2; they mostly
# wait for their kill). The figures end the output.
set -euo pipefail
driver=$1
book=$2
trials=${3:-50}
seed=${KILL_TEST_SEED:-$((RANDOM * 32768 + RANDOM))}
jobs=${KILL_TEST_JOBS:-2}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
RANDOM=$((seed % 32768))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "kill test: $trials trials, seed $seed"

# One trial: edit, kill after `delay_ms`, then recover, save and compare. Leaves its line in N.out.
trial() {
    local n=$1 delay_ms=$2 folder=$work/$1 kill_ms pid outcome
    mkdir -p "$folder"
    cp "$book" "$folder/Morlenka.dat"
    "$driver" edit "$folder" $((seed + n)) "$folder/steps.log" 25 2>"$folder/edit.err" &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    kill_ms=$(date +%s%3N)
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    outcome=$("$driver" verify "$folder" "$book" $((seed + n)) "$folder/steps.log" "$kill_ms" 2>"$folder/verify.err") ||
        outcome=${outcome:-"FAIL without an outcome: $(tail -n 3 "$folder/verify.err")"}
    echo "trial $n (kill after $delay_ms ms): $outcome" >"$work/$n.out"
}

started=$(date +%s%3N)
for n in $(seq 1 "$trials"); do
    # From 1 s to 3 s after the start: some kills before the first recording of typed text, many
    # more than two seconds into the edits.
    trial "$n" $((1000 + RANDOM % 2000)) &
    if ((n % jobs == 0)); then wait; fi
done
wait
elapsed=$(($(date +%s%3N) - started))

failed=0 asked=0 max_lost=0 total_lost=0
for n in $(seq 1 "$trials"); do
    line=$(cat "$work/$n.out")
    echo "$line"
    case $line in *": FAIL"*) failed=$((failed + 1)) ;; esac
    case $line in *"asked=1"*) asked=$((asked + 1)) ;; esac
    lost=$(sed -n 's/.*lost_ms=\([0-9]*\).*/\1/p' <<<"$line")
    total_lost=$((total_lost + ${lost:-0}))
    ((${lost:-0} > max_lost)) && max_lost=$lost
done
echo "kill test figures: trials=$trials failed=$failed recovered_with_question=$asked" \
    "lost_ms_max=$max_lost lost_ms_mean=$((total_lost / trials)) elapsed_s=$((elapsed / 1000))"
((failed == 0))
