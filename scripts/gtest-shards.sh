# Sourced by the corpus sweeps: run_gtest_shards LOGS SHARDS BINARY FILTER [VAR=VALUE ...]
# runs the test program's FILTER in SHARDS side by side, each shard's output
# in LOGS/shard<i>.log, with the given variables set; fails when any shard fails.
run_gtest_shards() {
  local logs="$1" shards="$2" binary="$3" filter="$4" status=0 i job
  shift 4
  for ((i = 0; i < shards; ++i)); do
    env "$@" GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$i" \
      "$binary" --gtest_filter="$filter" >"$logs/shard$i.log" 2>&1 &
  done
  for job in $(jobs -p); do wait "$job" || status=1; done
  return "$status"
}
