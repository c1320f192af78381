#!/usr/bin/env bash
# Draws the program's icon and banner with ImageMagick. The results are committed; run this only to
# change them (needs the Debian packages imagemagick and fonts-dejavu-core).
set -euo pipefail
cd "$(dirname "$0")/../resources"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Banner: 332 x 67 pixels, kept as a JPEG.
convert -size 332x67 gradient:'#10284a-#2f6fa8' \
    -fill '#f4c430' -draw 'polygon 0,67 40,0 58,0 18,67' \
    -font "$font" -pointsize 30 -fill white -annotate +70+38 'Duzuruz o5' \
    -font "$font" -pointsize 11 -fill '#cfe3ff' -annotate +72+56 'lighter files, more frames per second' \
    -strip -sampling-factor 4:4:4 -quality 92 banner.jpg

# Icon: one 32 x 32 image in 24-bit colour. ImageMagick only writes 32-bit icons, so the icon is
# put together here from a 24-bit BMP: its header without the file header, with the height
# doubled as icons count the mask, then the pixels bottom-up, then an all-opaque 1-bit mask.
convert -size 32x32 xc:'#10284a' -fill '#f4c430' -draw 'roundrectangle 2,2 29,29 6,6' \
    -font "$font" -pointsize 22 -fill '#10284a' -gravity center -annotate +0+1 'o5' \
    -alpha off -type TrueColor "BMP3:$work/icon.bmp"
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 24 & 255)))"; }
pixels=$((32 * 32 * 3))
mask=$((32 * 4))
size=$((40 + pixels + mask))
{
    printf '\x00\x00\x01\x00\x01\x00'                    # icon directory: one image
    printf '\x20\x20\x00\x00\x01\x00\x18\x00'            # 32 x 32, 1 plane, 24 bits
    le32 "$size"
    le32 22                                              # the image follows the directory
    dd if="$work/icon.bmp" bs=1 skip=14 count=8 status=none  # header size and width
    le32 64                                              # height of pixels and mask
    dd if="$work/icon.bmp" bs=1 skip=26 count=4 status=none  # planes and bit count
    le32 0                                               # BI_RGB
    le32 $((pixels + mask))
    le32 0; le32 0; le32 0; le32 0
    tail -c "$pixels" "$work/icon.bmp"
    head -c "$mask" /dev/zero
} > app.ico
identify banner.jpg app.ico
