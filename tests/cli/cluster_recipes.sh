#!/usr/bin/env bash
# The recipes of docs/cluster.md: the GNU parallel one run for real (shards two at a time,
# then the last step) and its gallery compared with one run's; the Slurm scripts and the
# Kubernetes manifest checked for syntax and for the shape the recipe relies on.
# Usage: cluster_recipes.sh TOVI_CLI TOVI_SAMPLES
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
recipes=$here/../../docs/cluster
cli=$1
samples=$2

work=$(mktemp -d /tmp/tovi-cluster.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/photos" "$work/sharded" "$work/one-run"
"$samples" --count 23 --size 320x240 "$work/photos" >/dev/null
"$cli" --thumb-size 80x80 --full-size 200x200 --page-style modern --print-options >"$work/options.reg"

SHARDS=5 JOBS=2 TOVI_CLI=$cli "$recipes/parallel.sh" "$work/options.reg" "Cluster" \
  "$work/photos" "$work/sharded" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
grep -q "Took in the images that 5 shard run(s) made" "$work/log" || { cat "$work/log"; exit 1; }
grep -q "Made the images of 0 photo(s) that no shard run had made" "$work/log" || { cat "$work/log"; exit 1; }
"$cli" --quiet --options-file "$work/options.reg" --title "Cluster" "$work/photos" "$work/one-run"
diff -r --exclude=.tovi-gallery "$work/one-run" "$work/sharded"
echo "GNU parallel recipe: the gallery equals one run's"

for script in "$recipes"/*.sh "$recipes"/*.slurm; do
  bash -n "$script"
  if command -v shellcheck >/dev/null; then shellcheck -s bash "$script"; fi
done
echo "Shell scripts: syntax checked"

# Debian's Python, which has PyYAML (python3-yaml); another python3 on PATH may lack it.
/usr/bin/python3 - "$recipes/kubernetes.yaml" <<'PY'
import re, sys, yaml
jobs = list(yaml.safe_load_all(open(sys.argv[1])))
assert [j["kind"] for j in jobs] == ["Job", "Job"], "two Jobs"
for job in jobs:
    assert job["apiVersion"] == "batch/v1"
    pod = job["spec"]["template"]["spec"]
    assert pod["restartPolicy"] in ("Never", "OnFailure")
    for c in pod["containers"]:
        assert c["image"] and c["command"]
        mounts = {m["name"] for m in c["volumeMounts"]}
        assert mounts <= {v["name"] for v in pod["volumes"]}, "every mount has its volume"
shards, last = jobs
spec = shards["spec"]
assert spec["completionMode"] == "Indexed"
line = spec["template"]["spec"]["containers"][0]["args"][0]
m = re.search(r'--shard "\$JOB_COMPLETION_INDEX/(\d+)"', line)
assert m and int(m.group(1)) == spec["completions"], "--shard N equals completions"
assert "--update" in last["spec"]["template"]["spec"]["containers"][0]["command"]
print("Kubernetes manifest: checked")
PY
