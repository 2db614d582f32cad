# What the benchmarks that time whole processes share, in bash:
#   . "$bench/process_runs.sh"
# where bench is this folder, found before the script changes folder. Makes
# out, a temporary folder removed at the exit.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# One run: wall milliseconds and peak RSS in KiB.
run() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$out/rss" "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "$(((end - start) / 1000000)) $(cat "$out/rss")"
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
largest() { sort -n | tail -n 1; }
