# Sourced by the comparison scripts: run_interleaved BENCH JSON BASELINE BUILD REPETITIONS [ARGS…]
# runs build/bench/BENCH for the baseline build and this one, their repetitions interleaved,
# into JSON, and says the machine's load before and after.
run_interleaved() {
  local bench=$1 json=$2 baseline=$3 build=$4 repetitions=$5
  shift 5
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
  "$build/bench/$bench" --build=base="$baseline" --build=new="$build" "$@" \
    --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_out="$json" --benchmark_out_format=json >/dev/null
  echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
}
