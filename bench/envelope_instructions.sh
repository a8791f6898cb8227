#!/bin/sh
# Instructions per message of the envelope codec and of rapidjson alone, counted by callgrind:
# the inclusive counts of the two out-of-line loop bodies of each case, run the same number of
# times, and their ratio. Usage: bench/envelope_instructions.sh [path/to/ludo_bench]
set -e
bench=${1:-build/release/bench/ludo_bench}
out=$(mktemp -d)
for case in RoundTripHeartbeat RoundTripResync RoundTripMixedList EncodeHeartbeat EncodeResync EncodeMixedList; do
    valgrind --tool=callgrind --callgrind-out-file="$out/$case.out" "$bench" \
        --benchmark_filter="BM_Envelope$case\$" --benchmark_min_time=0.2 >/dev/null 2>&1
    callgrind_annotate --inclusive=yes "$out/$case.out" 2>/dev/null | awk -v name="$case" '
        /\(anonymous namespace\)::ours(RoundTrip|Encode)\(/ { gsub(",", "", $1); ours = $1 }
        /\(anonymous namespace\)::rapidjson(RoundTrip|Encode)\(/ { gsub(",", "", $1); base = $1 }
        END { if (base > 0) printf "%-20s ours/rapidjson = %.2f\n", name, ours / base }'
done
rm -rf "$out"
