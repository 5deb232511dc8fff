#!/usr/bin/env bash
# Times tovi-cli making a gallery, with each --reduction, against the plain decoding
# of the same photos: djpeg -dct float over every photo one at a time (the floor), the
# same split over two processes, and vipsthumbnail making the same 600 and 200 pixel
# copies. The tools take turns round after round, so a drift in the machine's speed
# hits all of them alike; the ratios are the medians of each round's ratio to the floor.
#
#   bench/gallery-vs-decoders.sh [--count N] [--size WxH] [--rounds R] [BUILD_DIR]
#
# Needs djpeg (Debian: libjpeg-turbo-progs), vipsthumbnail (libvips-tools) and GNU
# time (time). The photos are made by tovi-samples and kept in $TMPDIR between runs.
set -euo pipefail
cd "$(dirname "$0")/.."

count=24
size=4000x3000
rounds=5
build=${BUILD_DIR:-build}
while [ $# -gt 0 ]; do
  case $1 in
    --count) count=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done

for tool in djpeg vipsthumbnail /usr/bin/time "$build/cli/tovi-cli" "$build/tools/tovi-samples"; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (see the comment at the top)" >&2; exit 2; }
done

cores=$(nproc)
work=${TMPDIR:-/tmp}/tovi-bench
photos=$work/photos-$count-$size
if [ ! -f "$photos/.complete" ]; then
  echo "Making $count photos of $size in $photos ..."
  rm -rf "$photos"
  "$build/tools/tovi-samples" --count "$count" --size "$size" "$photos"
  touch "$photos/.complete"
fi
out=$work/out
mkdir -p "$out"

# Each tool is one shell command; its output goes to $out, emptied before every run.
declare -A commands=(
  [floor]="for f in '$photos'/*.jpg; do djpeg -dct float \"\$f\" >/dev/null; done"
  [floor2]="ls '$photos'/*.jpg | xargs -P 2 -n $(( (count + 1) / 2 )) sh -c 'for f; do djpeg -dct float \"\$f\" >/dev/null; done' sh"
  [vipsthumbnail]="mkdir -p '$out/tn' && vipsthumbnail -s 600x600 -o '$out/%s.jpg[Q=80]' '$photos'/*.jpg && vipsthumbnail -s 200x200 -o '$out/tn/%s_tn.jpg[Q=80]' '$out'/*.jpg"
  [tovi-classic]="'$build/cli/tovi-cli' --title Bench --yes --quiet --reduction classic '$photos' '$out'"
  [tovi-smooth]="'$build/cli/tovi-cli' --title Bench --yes --quiet --reduction smooth '$photos' '$out'"
  [tovi-fast]="'$build/cli/tovi-cli' --title Bench --yes --quiet --reduction fast '$photos' '$out'"
)
tools=(floor floor2 vipsthumbnail tovi-classic tovi-smooth tovi-fast)

# CPU time the whole machine spent busy, in clock ticks.
busy_ticks() { awk '/^cpu /{print $2+$3+$4+$7+$8; exit}' /proc/stat; }

declare -A walls peaks cpus
own_cpu=0
run_one() { # tool: runs it once, keeping its wall time, peak memory and CPU time
  local tool=$1 wall peak user sys
  rm -rf "$out" && mkdir -p "$out"
  /usr/bin/time -o "$work/time" -f '%e %M %U %S' sh -c "${commands[$tool]}" >/dev/null 2>&1 ||
    { echo "$tool failed: ${commands[$tool]}" >&2; exit 1; }
  read -r wall peak user sys <"$work/time"
  walls[$tool]+="$wall "
  peaks[$tool]+="$peak "
  cpus[$tool]+="$(awk -v u="$user" -v s="$sys" 'BEGIN{print u+s}') "
  own_cpu=$(awk -v a="$own_cpu" -v u="$user" -v s="$sys" 'BEGIN{print a+u+s}')
}

echo "Machine: $cores cores, $(awk -F: '/model name/{print $2; exit}' /proc/cpuinfo | sed 's/^ *//')"
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Warming up (not counted) ..."
for tool in "${tools[@]}"; do run_one "$tool"; done
walls=(); peaks=(); cpus=(); own_cpu=0

ticks=$(getconf CLK_TCK)
busy_before=$(busy_ticks)
start=$(date +%s.%N)
for ((round = 0; round < rounds; round++)); do
  # A different tool goes first each round.
  for ((i = 0; i < ${#tools[@]}; i++)); do
    run_one "${tools[$(( (i + round) % ${#tools[@]} ))]}"
  done
done
end=$(date +%s.%N)
busy_after=$(busy_ticks)

elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN{print b-a}')
# Cores' worth of work done by other programs while the rounds ran.
background=$(awk -v b0="$busy_before" -v b1="$busy_after" -v t="$ticks" -v own="$own_cpu" -v e="$elapsed" \
  'BEGIN{x=((b1-b0)/t-own)/e; if (x<0) x=0; printf "%.2f", x}')

median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR]=$1} END{if(NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
ratios() { # tool -> each round's wall over the floor's
  paste -d' ' <(tr ' ' '\n' <<<"${walls[$1]}" | grep .) <(tr ' ' '\n' <<<"${walls[floor]}" | grep .) |
    awk '{printf "%s ", $1/$2}'
}

echo
echo "$count photos of $size, $rounds rounds; tovi-cli with its defaults (600x600 full-size, 200x200 thumbnails, quality 80) and each reduction"
printf '%-15s %14s %15s %13s %16s\n' tool "median wall s" "ratio to floor" "median cpu s" "peak memory MiB"
for tool in "${tools[@]}"; do
  wall=$(median <<<"${walls[$tool]}")
  ratio=$(ratios "$tool" | median)
  peak=$(tr ' ' '\n' <<<"${peaks[$tool]}" | grep . | sort -g | tail -1)
  cpu=$(median <<<"${cpus[$tool]}")
  printf '%-15s %14.2f %15.2f %13.2f %16.1f\n' "$tool" "$wall" "$ratio" "$cpu" "$(awk -v k="$peak" 'BEGIN{print k/1024}')"
done
echo
echo "floor: djpeg -dct float over every photo, one process at a time; floor2: the same in 2 processes"
echo "tovi-fast against vipsthumbnail: $(paste -d' ' <(tr ' ' '\n' <<<"${walls[vipsthumbnail]}" | grep .) <(tr ' ' '\n' <<<"${walls[tovi-fast]}" | grep .) | awk '{printf "%s ", $1/$2}' | median) times as fast"
echo "Background load while timing: $background cores of $cores busy with other programs; load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
if awk -v b="$background" 'BEGIN{exit !(b > 0.2)}'; then
  echo "UNFAIR: other programs kept more than 0.2 of a core busy; the multi-threaded tools lost more to them than the floor did. Repeat on a quiet machine."
fi
