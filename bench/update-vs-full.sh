#!/usr/bin/env bash
# Times tovi-cli's update runs against a full run of the same photos: an unchanged
# --update rerun, a new title (every page made again, no photo), one photo added (every
# image page changes too: each counts the photos), and --update --clean after ten
# photos were removed.
# The runs take turns round after round, so a drift in the machine's speed hits all of
# them alike; the ratios are the medians of each round's ratio to the full run. At the
# end the gallery left by --clean is compared, file for file, with a fresh run of the
# photos that are left.
#
#   bench/update-vs-full.sh [--count N] [--size WxH] [--rounds R] [BUILD_DIR]
#
# Needs GNU time (time). The photos are made by tovi-samples and kept in $TMPDIR.
set -euo pipefail
cd "$(dirname "$0")/.."

count=100
size=4000x3000
rounds=3
build=${BUILD_DIR:-build}
while [ $# -gt 0 ]; do
  case $1 in
    --count) count=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
[ "$count" -ge 11 ] || { echo "--count must be at least 11" >&2; exit 2; }

cli=$build/cli/tovi-cli
for tool in /usr/bin/time "$cli" "$build/tools/tovi-samples"; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (see the comment at the top)" >&2; exit 2; }
done

work=${TMPDIR:-/tmp}/tovi-bench
photos=$work/photos-$count-$size
if [ ! -f "$photos/.complete" ]; then
  echo "Making $count photos of $size in $photos ..."
  rm -rf "$photos"
  "$build/tools/tovi-samples" --count "$count" --size "$size" "$photos"
  touch "$photos/.complete"
fi

# The three sets of photos, as hard links made once, before any run: all of them, all
# but the last, and all but the last ten.
sets=$work/update-sets
rm -rf "$sets"
mkdir -p "$sets/all" "$sets/but-one" "$sets/but-ten"
mapfile -t names < <(cd "$photos" && ls -- *.jpg)
for ((i = 0; i < count; i++)); do
  ln "$photos/${names[$i]}" "$sets/all/"
  [ "$i" -lt $((count - 1)) ] && ln "$photos/${names[$i]}" "$sets/but-one/"
  [ "$i" -lt $((count - 10)) ] && ln "$photos/${names[$i]}" "$sets/but-ten/"
done
sleep 1 # the file system's clock moves past the links' status changes

tovi() { "$cli" --title Bench --yes --quiet "$@"; }
out=$work/update-out
rm -rf "$out"
mkdir -p "$out/full" "$out/unchanged" "$out/pages" "$out/added" "$out/cleaned" "$out/fresh"

declare -A walls cpus
own_cpu=0
timed() { # name command...: runs it once, keeping its wall and CPU time
  local name=$1 wall user sys
  shift
  /usr/bin/time -o "$work/time" -f '%e %U %S' "$@" >/dev/null 2>&1 || { echo "$name failed: $*" >&2; exit 1; }
  read -r wall user sys <"$work/time"
  walls[$name]+="$wall "
  cpus[$name]+="$(awk -v u="$user" -v s="$sys" 'BEGIN{print u+s}') "
  own_cpu=$(awk -v a="$own_cpu" -v u="$user" -v s="$sys" 'BEGIN{print a+u+s}')
}
# CPU time the whole machine spent busy, in clock ticks.
busy_ticks() { awk '/^cpu /{print $2+$3+$4+$7+$8; exit}' /proc/stat; }
full() { rm -rf "$out/full" && mkdir "$out/full" && timed full "$cli" --title Bench --yes --quiet "$sets/all" "$out/full"; }
unchanged() { timed unchanged "$cli" --title Bench --yes --quiet --update "$sets/all" "$out/unchanged"; }
pages() {
  tovi --update "$sets/all" "$out/pages" # untimed: back to the first title
  timed pages "$cli" --title Pages --yes --quiet --update "$sets/all" "$out/pages"
}
added() {
  tovi --update --clean "$sets/but-one" "$out/added" # untimed: the gallery before the photo came
  timed added "$cli" --title Bench --yes --quiet --update "$sets/all" "$out/added"
}
cleaned() {
  tovi --update "$sets/all" "$out/cleaned" # untimed: the gallery before the ten went
  timed cleaned "$cli" --title Bench --yes --quiet --update --clean "$sets/but-ten" "$out/cleaned"
}
runs=(full unchanged pages added cleaned)

echo "Machine: $(nproc) cores, $(awk -F: '/model name/{print $2; exit}' /proc/cpuinfo | sed 's/^ *//')"
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Warming up (not counted) ..."
tovi --update "$sets/all" "$out/unchanged"
for run in "${runs[@]}"; do "$run"; done
walls=(); cpus=(); own_cpu=0
busy_before=$(busy_ticks)
start=$(date +%s.%N)
for ((round = 0; round < rounds; round++)); do
  for ((i = 0; i < ${#runs[@]}; i++)); do
    "${runs[$(( (i + round) % ${#runs[@]} ))]}"
  done
done
end=$(date +%s.%N)
busy_after=$(busy_ticks)
# Cores' worth of work done by other programs while the rounds ran (the untimed runs
# count as other programs here).
background=$(awk -v b0="$busy_before" -v b1="$busy_after" -v t="$(getconf CLK_TCK)" -v own="$own_cpu" \
  -v s="$start" -v e="$end" 'BEGIN{x=((b1-b0)/t-own)/(e-s); if (x<0) x=0; printf "%.2f", x}')

median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END{if(NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
ratios() { # run -> each round's wall over the full run's
  paste -d' ' <(tr ' ' '\n' <<<"${walls[$1]}" | grep .) <(tr ' ' '\n' <<<"${walls[full]}" | grep .) |
    awk '{printf "%s ", $1/$2}'
}

echo
echo "$count photos of $size, $rounds rounds, tovi-cli with its defaults"
printf '%-10s %14s %15s %22s %13s\n' run "median wall s" "ratio to full" "in photos' work (full/$count)" \
  "median cpu s"
for run in "${runs[@]}"; do
  ratio=$(ratios "$run" | median)
  printf '%-10s %14.2f %15.4f %22.2f %13.2f\n' "$run" "$(median <<<"${walls[$run]}")" "$ratio" \
    "$(awk -v r="$ratio" -v n="$count" 'BEGIN{print r*n}')" "$(median <<<"${cpus[$run]}")"
done
added_over_pages=$(paste -d' ' <(tr ' ' '\n' <<<"${walls[added]}" | grep .) <(tr ' ' '\n' <<<"${walls[pages]}" | grep .) \
  <(tr ' ' '\n' <<<"${walls[full]}" | grep .) | awk -v n="$count" '{printf "%s ", ($1-$2)/($3/n)}' | median | xargs printf '%.2f')
echo "unchanged: --update with nothing changed; pages: --update with a new title;"
echo "added: --update with one photo more; cleaned: --update --clean with ten photos fewer"
echo "added minus pages: $added_over_pages photos' work"
echo "Background load while timing: $background cores of $(nproc) busy with other programs; load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

tovi "$sets/but-ten" "$out/fresh"
if diff -r --exclude=.tovi-gallery "$out/cleaned" "$out/fresh" >/dev/null; then
  echo "After --clean the gallery equals a fresh run of the $((count - 10)) photos left."
else
  echo "DIFFERENT: after --clean the gallery is not what a fresh run of the $((count - 10)) photos makes." >&2
  exit 1
fi
