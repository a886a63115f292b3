#!/usr/bin/env bash
# Draws the small arrow pictures that the skin's combo boxes, date edits and
# spin boxes use (ImageMagick). The PNGs are kept in the tree; run this again
# only to change them.  Each comes at 1x and @2x for high-density screens.
set -euo pipefail
cd "$(dirname "$0")"

# name  colour
arrows=(
  "normal   #5b6675"
  "accent   #1e6fd9"
  "disabled #b5bdc8"
)

draw() { # file width height colour polygon(at 4x)
  local file=$1 w=$2 h=$3 colour=$4 polygon=$5
  convert -size $((w * 4))x$((h * 4)) xc:none -fill "$colour" -stroke none \
    -draw "polygon $polygon" -filter Triangle -resize ${w}x${h} -strip "PNG32:$file"
}

for entry in "${arrows[@]}"; do
  read -r name colour <<<"$entry"
  for scale in 1 2; do
    suffix=$([[ $scale == 2 ]] && echo "@2x" || true)
    w=$((10 * scale)) h=$((6 * scale))
    W=$((w * 4)) H=$((h * 4)) m=$((4 * scale))
    draw "arrow-down-$name$suffix.png" $w $h "$colour" "$m,$m $((W - m)),$m $((W / 2)),$((H - m))"
    draw "arrow-up-$name$suffix.png" $w $h "$colour" "$m,$((H - m)) $((W - m)),$((H - m)) $((W / 2)),$m"
  done
done

# The tick of a checked check box: white on the accent-filled box.
for scale in 1 2; do
  suffix=$([[ $scale == 2 ]] && echo "@2x" || true)
  w=$((10 * scale)) h=$((8 * scale)) f=$((4 * scale))
  convert -size $((w * 4))x$((h * 4)) xc:none -fill none -stroke "#ffffff" \
    -strokewidth $((6 * scale)) -draw "stroke-linecap round stroke-linejoin round polyline $((f * 3 / 2)),$((f * 4)) $((f * 4)),$((f * 13 / 2)) $((f * 8)),$((f * 2))" \
    -filter Triangle -resize ${w}x${h} -strip "PNG32:check$suffix.png"
done
