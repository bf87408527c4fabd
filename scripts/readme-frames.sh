#!/usr/bin/env bash
# Takes the README's pictures from the last run of scripts/run.sh, so that
# they show what the run shows today, and writes them, halved while wider
# than 400 pixels, to docs/frames/:
#   level.png   the client's last frame: the start map through the player's
#               eyes, its HUD, the arm and the gun;
#   menu.png    the front end's main page, as its road first shows it;
#   split.png   the split-screen match, two viewports each with its HUD, on
#               the frame before the scoreboards cover them.
# Each picture carries the commit of the checkout it was taken in (a PNG
# text chunk "Commit"), and the README's line under them names that commit
# and the day; the test Build.DocsNameWhatExists fails when the two differ.
# Run it right after scripts/run.sh, on a checkout without uncommitted
# changes, so that the commit is the one the run was built from.
# Reads the run's logs in the build folder (ASHGROVE_BUILD_DIR, default
# build) and its frames in ASHGROVE_OUT (default data/out). Needs python3
# only (its zlib); builds and runs nothing.
#   scripts/readme-frames.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${ASHGROVE_BUILD_DIR:-build}
OUT=${ASHGROVE_OUT:-$PWD/data/out}
DEST=docs/frames

fail() {
  echo "readme-frames: $1" >&2
  exit 1
}

# The frame file numbered F of Folder.
frame() {
  printf '%s/frame_%06d.png' "$1" "$2"
}

[ -d "$OUT/client" ] || fail "no frames in $OUT/client: run scripts/run.sh first"
level=$(find "$OUT/client" -name 'frame_*.png' | sort | tail -n 1)
[ -n "$level" ] || fail "no frames in $OUT/client"
# The main page's first frame on top, some frames on so that its texts have come in.
main=$(sed -n 's/^Menu frame \([0-9]*\): page Main on top.*/\1/p' "$BUILD/menu.log" 2>/dev/null | head -n 1)
[ -n "$main" ] || fail "the front end's log ($BUILD/menu.log) shows no main page"
menu=$(frame "$OUT/menu" $((10#$main + 10)))
# The last frame the first viewport's HUD shows before its scoreboard covers it.
under=$(sed -n 's/^Scoreboard of viewport 0: over frame \([0-9]*\).*/\1/p' "$BUILD/split.log" 2>/dev/null | head -n 1)
[ -n "$under" ] || fail "the split-screen match's log ($BUILD/split.log) shows no scoreboard"
split=$(frame "$OUT/split" "$((10#$under))")
for picture in "$level" "$menu" "$split"; do
  [ -f "$picture" ] || fail "no frame $picture"
done
commit=$(git rev-parse --short HEAD 2> /dev/null) || fail "not a git checkout: the pictures name the commit they show"
git diff --quiet HEAD -- . ':(exclude)docs/frames' ':(exclude)README.md' ':(exclude)docs/measurements.md' ||
  fail "the checkout has uncommitted changes: the pictures would show a run of no commit"
mkdir -p "$DEST"

COMMIT=$commit python3 - "$level" "$DEST/level.png" "$menu" "$DEST/menu.png" "$split" "$DEST/split.png" <<'EOF'
import os
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"readme-frames: {path} is not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        sys.exit(f"readme-frames: {path}: only 8-bit RGB or RGBA pictures, not interlaced")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, above = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = above[x]
            corner = above[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        above = line
    # RGB only: the frames' alpha says nothing a reader sees.
    if channels == 4:
        rows = [bytearray(b for i, b in enumerate(row) if i % 4 != 3) for row in rows]
    return width, height, rows


def halve(width, height, rows):
    w, h = width // 2, height // 2
    out = []
    for y in range(h):
        top, bottom = rows[2 * y], rows[2 * y + 1]
        line = bytearray(w * 3)
        for x in range(w):
            for c in range(3):
                i = 6 * x + c
                line[3 * x + c] = (top[i] + top[i + 3] + bottom[i] + bottom[i + 3] + 2) // 4
        out.append(line)
    return w, h, out


def write_png(path, width, height, rows):
    # Each row takes the "up" filter, or none for the first.
    packed, above = bytearray(), bytearray(width * 3)
    for row in rows:
        packed.append(2)
        packed.extend((a - b) & 255 for a, b in zip(row, above))
        above = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path + ".part", "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"tEXt", b"Commit\0" + os.environ["COMMIT"].encode()))
        f.write(chunk(b"IDAT", zlib.compress(bytes(packed), 9)))
        f.write(chunk(b"IEND", b""))
    os.replace(path + ".part", path)


args = sys.argv[1:]
for source, dest in zip(args[0::2], args[1::2]):
    width, height, rows = read_png(source)
    while width > 400:
        width, height, rows = halve(width, height, rows)
    write_png(dest, width, height, rows)
    print(f"readme-frames: {dest} ({width} x {height}) from {source}")
EOF

# The README's line under the pictures says which run they show.
day=$(date -u +%Y-%m-%d)
sed -i "s/^These were taken on .* from the run at commit \`[^\`]*\`\.$/These were taken on $day from the run at commit \`$commit\`./" README.md
grep -q "^These were taken on $day from the run at commit \`$commit\`\.$" README.md ||
  fail "README.md has no line \"These were taken on <day> from the run at commit \`<commit>\`.\" to bring up to date"
echo "readme-frames: README.md names commit $commit"
