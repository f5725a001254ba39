#!/usr/bin/env bash
# Made the pictures in kinds/ once, one of each kind the BMP, GIF and TIFF formats define (and
# icons: two entries of one size, a directory whose byte count is too small for its entry), with
# ImageMagick 6 (Debian's imagemagick), Pillow (python3-pil), gifsicle, icotool (icoutils),
# tiffcp and tiff2rgba (libtiff-tools) and pstoedit; the tests only read them. Kinds no program here
# writes (top-down rows, OS/2's second header, bit fields after a 40-byte header, a short colour
# table, ...) are made by rewriting the headers of a file one of them wrote, in the Python below.
# The found-* files are other writers' files taken from public repositories (kinds/README.md says
# which); this script keeps them and makes their references.
#
# Each picture's reference decode is stored beside it: <file>.rgba, 8-bit R, G, B, A a pixel, rows
# top down, every frame of a GIF one after another (each as a viewer shows it, composed). The
# reference is Pillow's decode where Pillow reads the file and ImageMagick's decode agrees with it
# pixel for pixel (transparent pixels count as equal whatever their colour); kinds.tsv names the
# reference of each file and says why where it is not both (where the two disagree, gdk-pixbuf,
# through python3-gi, is asked too for the 16-bit kinds; for an old-style JPEG TIFF, libtiff's own
# read of the page in one pass, tiff2rgba, must agree with the reference).
#
# EMFs whose header carries a description: no reader here plays EMF, so their reference is the same
# file with the description's characters zeroed, played by the test itself (reference "description
# zeroed"; their width and height are those of the header's frame at 96 pixels an inch).
set -euo pipefail
cd "$(dirname "$0")/kinds"
rm -f ./*.rgba kinds.tsv
find . -maxdepth 1 -type f ! -name 'found-*' \( -name '*.bmp' -o -name '*.gif' -o -name '*.ico' -o -name '*.tif' -o -name '*.emf' \) -delete
exec /usr/bin/python3 - <<'PY'
import io, struct, subprocess, sys
from PIL import Image, ImageDraw

IM = "/usr/bin/convert-im6.q16"
W, H = 13, 7  # an odd width: rows of every depth end in padding
tmp = {}

def run(*args):
    subprocess.run(args, check=True)

def base_rgb():
    im = Image.new("RGB", (W, H))
    for y in range(H):
        for x in range(W):
            im.putpixel((x, y), (x * 255 // (W - 1), y * 255 // (H - 1), (x * 37 + y * 91) % 256))
    im.putpixel((1, 1), (255, 255, 255))
    im.putpixel((W - 2, H - 2), (0, 0, 0))
    return im

def base_rgba():
    im = base_rgb().convert("RGBA")
    for y in range(H):
        for x in range(W):
            r, g, b, _ = im.getpixel((x, y))
            im.putpixel((x, y), (r, g, b, [0, 255, 128, 64, 255, 200][(x + y) % 6]))
    return im

base_rgb().save("/tmp/kinds-base.png")
base_rgba().save("/tmp/kinds-base-alpha.png")
few = base_rgb().quantize(colors=5)  # a picture of five colours
few.convert("RGB").save("/tmp/kinds-few.png")

# ---- what each program decodes ----

def norm(rgba):
    # Transparent pixels are equal whatever colour they keep.
    out = bytearray(rgba)
    for i in range(0, len(out), 4):
        if out[i + 3] == 0:
            out[i:i + 4] = b"\0\0\0\0"
    return bytes(out)

def pillow(path):
    try:
        im = Image.open(path)
        frames = []
        for n in range(getattr(im, "n_frames", 1)):
            im.seek(n)
            frames.append(norm(im.convert("RGBA").tobytes()))
        return im.size, frames
    except Exception as e:
        return None, str(e)

def gdk_pixbuf(path):
    # The third reader, asked where the other two disagree: RGB (or RGBA) rows.
    import gi
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf
    pb = GdkPixbuf.Pixbuf.new_from_file(path)
    n, stride, px = pb.get_n_channels(), pb.get_rowstride(), pb.get_pixels()
    out = bytearray()
    for y in range(pb.get_height()):
        for x in range(pb.get_width()):
            p = px[y * stride + x * n:y * stride + x * n + n]
            out += bytes(p[:3]) + (bytes([p[3]]) if n == 4 else b"\xff")
    return norm(out)

def magick(path, animated):
    args = [IM, path] + (["-coalesce"] if animated else []) + ["-depth", "8", "rgba:-"]
    r = subprocess.run(args, capture_output=True)
    if r.returncode != 0 or not r.stdout:
        return None
    return norm(r.stdout)

rows = []
FIRST_PREVIOUS = ("the first frame's disposal 'previous' has no frame before it to restore: Pillow and we keep the "
                  "first frame under the second; ImageMagick restores the background colour")
CLEARED = ("Pillow fills a rectangle disposed to the background with the background colour; ImageMagick and we "
           "(as browsers do) clear it to transparent")
ROUNDED = ("Pillow truncates 5- and 6-bit samples scaled to 8 bits; ImageMagick, gdk-pixbuf and we repeat their "
           "bits (abcde as abcdeabc)")

def libtiff_one_pass(path):
    # libtiff's read of the whole page in one pass, as RGBA rows.
    run("tiff2rgba", "-c", "none", path, "/tmp/kinds-one-pass.tif")
    return norm(Image.open("/tmp/kinds-one-pass.tif").convert("RGBA").tobytes())

def record(name, kind, animated=False, prefer=None, note="", gdk=False, entry=None, one_pass=False):
    size, pil = pillow(name)
    im = magick(name + (f"[{entry}]" if entry is not None else ""), animated)
    pil_all = b"".join(pil) if size else None
    if size and im is not None and pil_all == im:
        ref, who = pil_all, "both"
    elif prefer == "imagemagick" and im is not None:
        ref, who = im, "imagemagick"
    elif prefer == "pillow" and size:
        ref, who = pil_all, "pillow"
    else:
        sys.exit(f"{name}: Pillow ({'reads' if size else pil}) and ImageMagick ({'reads' if im else 'fails'}) disagree; say which is right")
    if gdk and gdk_pixbuf(name) != ref:
        sys.exit(f"{name}: gdk-pixbuf does not agree with the {who} reference")
    if one_pass and libtiff_one_pass(name) != ref:
        sys.exit(f"{name}: libtiff's one-pass read does not agree with the {who} reference")
    if size is None:
        r = subprocess.run([IM, "identify", "-format", "%W %H\\n", name], capture_output=True, text=True)
        w, h = map(int, r.stdout.split()[:2]) if r.stdout else (W, H)
        size = (w, h)
    frames = len(ref) // (size[0] * size[1] * 4)
    open(name + ".rgba", "wb").write(ref)
    rows.append(f"{name}\t{size[0]}\t{size[1]}\t{frames}\t{who}\t{kind}\t{note if who != 'both' else ''}")

def im_write(src, dest, *opts):
    run(IM, src, *opts, dest)

# ---- BMP ----

def header(d):
    return struct.unpack("<I", d[14:18])[0]

def flip_to_top_down(src, dest):
    # The same picture with its rows stored top first and a negative height.
    d = bytearray(open(src, "rb").read())
    hsz = header(d)
    assert hsz >= 40
    off = struct.unpack("<I", d[10:14])[0]
    w, h = struct.unpack("<ii", d[18:26])
    bpp = struct.unpack("<H", d[28:30])[0]
    stride = (w * bpp + 31) // 32 * 4
    rows_ = [d[off + y * stride:off + (y + 1) * stride] for y in range(h)]
    d[off:off + stride * h] = b"".join(reversed(rows_))
    struct.pack_into("<i", d, 22, -h)
    open(dest, "wb").write(d)

def rewrite(src, dest, hsz_new=None, compression=None, masks=None, table=None, used=None, keep_table=True):
    # A v3 file's header, masks and colour table rewritten; the pixels kept.
    d = open(src, "rb").read()
    hsz = header(d)
    off = struct.unpack("<I", d[10:14])[0]
    info = bytearray(d[14:14 + hsz])
    old_table = d[14 + hsz:off]
    pixels = d[off:]
    if hsz_new:
        info = info[:hsz_new] + bytes(max(0, hsz_new - len(info)))
        struct.pack_into("<I", info, 0, hsz_new)
    if compression is not None:
        struct.pack_into("<I", info, 16, compression)
    if used is not None:
        struct.pack_into("<I", info, 32, used)
    extra = b""
    if masks is not None:
        extra = b"".join(struct.pack("<I", m) for m in masks)
    tbl = table if table is not None else (old_table if keep_table else b"")
    offset = 14 + len(info) + len(extra) + len(tbl)
    out = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + bytes(info) + extra + tbl + pixels
    open(dest, "wb").write(out)

# ImageMagick: the core header (what BMP2: writes), the 40-byte one (BMP3:), the 124-byte one (BMP:).
for bits, opts in (("1", ["-type", "Bilevel"]), ("4", ["-type", "Palette", "-colors", "16"]),
                   ("8", ["-type", "Palette", "-colors", "200"]), ("24", ["-type", "TrueColor"])):
    im_write("/tmp/kinds-base.png", f"BMP2:bmp-core-{bits}.bmp", *opts)
    record(f"bmp-core-{bits}.bmp", f"BMP core header (12 bytes), {bits} bits, ImageMagick")
    im_write("/tmp/kinds-base.png", f"BMP3:bmp-v3-{bits}-im.bmp", *opts)
    record(f"bmp-v3-{bits}-im.bmp", f"BMP 40-byte header, {bits} bits, ImageMagick")
im_write("/tmp/kinds-base.png", "BMP:bmp-v4-1.bmp", "-type", "Bilevel")
record("bmp-v4-1.bmp", "BMP v4 header (108 bytes), 1 bit, ImageMagick")
for bits, opts in (("4", ["-type", "Palette", "-colors", "16"]), ("8", ["-type", "Palette", "-colors", "200"]),
                   ("24", ["-type", "TrueColor"])):
    im_write("/tmp/kinds-base.png", f"BMP:bmp-v5-{bits}.bmp", *opts)
    record(f"bmp-v5-{bits}.bmp", f"BMP v5 header (124 bytes), {bits} bits, ImageMagick")
im_write("/tmp/kinds-base-alpha.png", "BMP:bmp-v5-32-alpha.bmp")
record("bmp-v5-32-alpha.bmp", "BMP v5 header, 32 bits in bit fields with alpha, ImageMagick")
for sub in ("RGB565", "RGB555"):
    im_write("/tmp/kinds-base.png", f"BMP:bmp-v5-16-{sub.lower()}.bmp", "-define", f"bmp:subtype={sub}")
    record(f"bmp-v5-16-{sub.lower()}.bmp", f"BMP v5 header, 16 bits in bit fields {sub}, ImageMagick",
           prefer="imagemagick", note=ROUNDED, gdk=True)
im_write("/tmp/kinds-few.png", "BMP3:bmp-v3-rle8.bmp", "-type", "Palette", "-compress", "RLE")
record("bmp-v3-rle8.bmp", "BMP 40-byte header, runs of 8-bit indices, ImageMagick")

# Pillow: the 40-byte header at every depth it writes.
base_rgb().convert("1").save("bmp-v3-1-pillow.bmp")
record("bmp-v3-1-pillow.bmp", "BMP 40-byte header, 1 bit, Pillow")
base_rgb().convert("L").save("bmp-v3-8-grey-pillow.bmp")
record("bmp-v3-8-grey-pillow.bmp", "BMP 40-byte header, 8 bits of grey palette, Pillow")
base_rgb().quantize(colors=40).save("bmp-v3-8-pillow.bmp")
record("bmp-v3-8-pillow.bmp", "BMP 40-byte header, 8 bits, Pillow")
base_rgb().save("bmp-v3-24-pillow.bmp")
record("bmp-v3-24-pillow.bmp", "BMP 40-byte header, 24 bits, Pillow")
base_rgba().save("bmp-v3-32-alpha-pillow.bmp")
record("bmp-v3-32-alpha-pillow.bmp", "BMP 40-byte header, 32 bits with its fourth byte alpha, Pillow",
       prefer="imagemagick", note="Pillow drops the fourth byte that it wrote; ImageMagick and we keep it as alpha")

# Headers rewritten from the files above.
flip_to_top_down("bmp-v3-24-pillow.bmp", "bmp-v3-24-top-down.bmp")
record("bmp-v3-24-top-down.bmp", "BMP 40-byte header, 24 bits, top-down (negative height)")
flip_to_top_down("bmp-v3-8-pillow.bmp", "bmp-v3-8-top-down.bmp")
record("bmp-v3-8-top-down.bmp", "BMP 40-byte header, 8 bits, top-down")
flip_to_top_down("bmp-v5-32-alpha.bmp", "bmp-v5-32-top-down.bmp")
record("bmp-v5-32-top-down.bmp", "BMP v5 header, 32 bits in bit fields, top-down")
rewrite("bmp-v3-8-pillow.bmp", "bmp-os2-64-8.bmp", hsz_new=64)
record("bmp-os2-64-8.bmp", "BMP OS/2 second header (64 bytes), 8 bits", prefer="pillow",
       note="ImageMagick's colours are not those of the picture the file was made from; Pillow's are")
rewrite("bmp-v5-24.bmp", "bmp-v4-24.bmp", hsz_new=108)
record("bmp-v4-24.bmp", "BMP v4 header (108 bytes), 24 bits")
rewrite("bmp-v5-32-alpha.bmp", "bmp-v4-32-alpha.bmp", hsz_new=108)
record("bmp-v4-32-alpha.bmp", "BMP v4 header, 32 bits in bit fields with alpha")
# 16 bits: 5-6-5 bit fields after a 40-byte header, and the default 5-5-5 without fields. (Alpha
# in 16-bit fields has no reference: ImageMagick scales it wrongly, the others drop it.)
rewrite("bmp-v5-16-rgb565.bmp", "bmp-v3-16-bitfields-565.bmp", hsz_new=40, masks=(0xF800, 0x07E0, 0x001F))
record("bmp-v3-16-bitfields-565.bmp", "BMP 40-byte header, 16 bits, 5-6-5 bit fields after the header",
       prefer="imagemagick", note=ROUNDED, gdk=True)
rewrite("bmp-v5-16-rgb555.bmp", "bmp-v3-16.bmp", hsz_new=40, compression=0)
record("bmp-v3-16.bmp", "BMP 40-byte header, 16 bits without bit fields (5-5-5)", prefer="imagemagick", note=ROUNDED,
       gdk=True)
# A colour table that holds only the colours used, its count in the header.
d = open("bmp-v3-8-pillow.bmp", "rb").read()
used = max(d[struct.unpack("<I", d[10:14])[0]:]) + 1
rewrite("bmp-v3-8-pillow.bmp", "bmp-v3-8-short-table.bmp", table=d[54:54 + 4 * used], used=used)
record("bmp-v3-8-short-table.bmp", f"BMP 40-byte header, 8 bits, a colour table of {used} entries")
# A 24-bit picture with an optional colour table before its pixels.
rewrite("bmp-v3-24-pillow.bmp", "bmp-v3-24-colour-table.bmp", table=bytes(range(64)), used=16)
record("bmp-v3-24-colour-table.bmp", "BMP 40-byte header, 24 bits, a colour table of 16 entries before the pixels")

# ---- ICO ----

def icon_dib(bmp):
    # A BMP file's DIB as an icon holds it: the height doubled to count an AND mask (all clear).
    d = bytearray(open(bmp, "rb").read())
    hsz = header(d)
    w, h = struct.unpack("<ii", d[18:26])
    info = d[14:]
    struct.pack_into("<i", info, 8, 2 * h)
    return bytes(info) + bytes((w + 31) // 32 * 4 * h)

# Two entries of one size: a 4-bit one first, then a 32-bit one of another picture. Viewers show
# the deeper.
Image.new("RGB", (16, 16), (200, 0, 0)).save("/tmp/kinds-icon4.png")
im_write("/tmp/kinds-icon4.png", "BMP3:/tmp/kinds-icon4.bmp", "-type", "Palette", "-colors", "16")
deep = Image.new("RGBA", (16, 16))
for y in range(16):
    for x in range(16):
        deep.putpixel((x, y), (x * 16, y * 16, 200, 255 if x > 3 else 0))
deep.save("/tmp/kinds-icon32.bmp")
entries = [(icon_dib("/tmp/kinds-icon4.bmp"), 4), (icon_dib("/tmp/kinds-icon32.bmp"), 32)]
ico = struct.pack("<HHH", 0, 1, len(entries))
at = 6 + 16 * len(entries)
for data, bits in entries:
    ico += struct.pack("<BBBBHHII", 16, 16, 16 if bits == 4 else 0, 0, 1, bits, len(data), at)
    at += len(data)
open("ico-two-of-one-size.ico", "wb").write(ico + b"".join(d for d, _ in entries))
record("ico-two-of-one-size.ico", "ICO two 16 x 16 entries, 4 and 32 bits: the deeper shown", entry=1)
# Three entries with alpha (32 bits) by icotool, the directory then saying the largest is 100 bytes: the readers
# take its bitmap's own header.
sizes = (16, 32, 48)
for side in sizes:
    im = Image.new("RGBA", (side, side))
    for y in range(side):
        for x in range(side):
            im.putpixel((x, y), (x * 255 // side, y * 255 // side, 90, (0, 80, 160, 255, 255)[(x + y) % 5]))
    im.save(f"/tmp/kinds-icon-{side}.png")
run("icotool", "-c", "-o", "ico-directory-undercounts.ico", *[f"/tmp/kinds-icon-{side}.png" for side in sizes])
d = bytearray(open("ico-directory-undercounts.ico", "rb").read())
struct.pack_into("<I", d, 6 + 16 * sizes.index(48) + 8, 100)
open("ico-directory-undercounts.ico", "wb").write(d)
record("ico-directory-undercounts.ico", "ICO three 32-bit entries by icotool, the directory giving the 48 x 48 one 100 bytes",
       entry=sizes.index(48))

# ---- GIF ----

def frames_of(colours, step):
    out = []
    for n in range(4):
        im = Image.new("RGB", (W, H), colours[0])
        dr = ImageDraw.Draw(im)
        dr.rectangle([n * step, 1, n * step + 3, 4], fill=colours[1 + n % (len(colours) - 1)])
        out.append(im)
    return out

reds = frames_of([(255, 255, 255), (255, 0, 0), (0, 128, 0), (0, 0, 255)], 3)
reds[0].save("/tmp/kinds-f0.gif")
base_rgb().quantize(colors=64).save("gif-one-frame-pillow.gif")
record("gif-one-frame-pillow.gif", "GIF one frame, global table, Pillow")
base_rgb().quantize(colors=64).save("/tmp/kinds-plain.gif")
run("gifsicle", "--interlace", "/tmp/kinds-plain.gif", "-o", "gif-interlaced.gif")
record("gif-interlaced.gif", "GIF one frame, interlaced, gifsicle")
reds[0].save("gif-anim-pillow.gif", save_all=True, append_images=reds[1:], duration=[100, 200, 300, 400], loop=0)
record("gif-anim-pillow.gif", "GIF animation, frames Pillow cut to what changes", animated=True)
# Frames each with its own table: pictures of other colours put together.
paths = []
for n, im in enumerate(frames_of([(0, 0, 0), (255, 255, 0), (0, 255, 255), (255, 0, 255)], 2)):
    p = f"/tmp/kinds-local{n}.gif"
    Image.new("RGB", (1, 1)).save(p)  # replaced below
    im.quantize(colors=4 + n).save(p)
    paths.append(p)
run("gifsicle", "--no-loopcount", *paths, "-o", "gif-local-tables.gif")
record("gif-local-tables.gif", "GIF animation, a local colour table a frame, gifsicle", animated=True)
run("gifsicle", "-O2", "gif-anim-pillow.gif", "-o", "gif-optimised.gif")
record("gif-optimised.gif", "GIF animation, frames cut to what changes with transparency, gifsicle -O2", animated=True)
run("gifsicle", "--interlace", "-O2", "gif-anim-pillow.gif", "-o", "gif-optimised-interlaced.gif")
record("gif-optimised-interlaced.gif", "GIF animation, cut frames, interlaced, gifsicle", animated=True)
# Transparency: the picture's white made transparent in every frame.
run("gifsicle", "--transparent", "#FFFFFF", "gif-anim-pillow.gif", "-o", "gif-transparent.gif")
record("gif-transparent.gif", "GIF animation, a transparent colour, gifsicle", animated=True)
# Each disposal on small frames placed on a larger screen, over a first frame that fills it.
small = [Image.new("RGB", (4, 3), c) for c in ((255, 0, 0), (0, 0, 255), (0, 160, 0))]
for n, im in enumerate(small):
    im.save(f"/tmp/kinds-small{n}.gif")
for disposal in ("none", "asis", "background", "previous"):
    name = f"gif-disposal-{disposal}.gif"
    run("gifsicle", "--logical-screen", f"{W}x{H}", "--disposal", disposal, "/tmp/kinds-f0.gif",
        "--position", "1,1", "/tmp/kinds-small0.gif", "--position", "6,2", "/tmp/kinds-small1.gif",
        "--position", "3,3", "/tmp/kinds-small2.gif", "-o", name)
    record(name, f"GIF disposal '{disposal}' on every frame, small frames over a full one, gifsicle", animated=True,
           prefer={"background": "imagemagick", "previous": "pillow"}.get(disposal),
           note={"background": CLEARED, "previous": FIRST_PREVIOUS}.get(disposal, ""))
# A first frame with a transparent colour disposed of by restoring what was before it: the empty
# screen, under the frames after it. One file by each program, the later frames kept ('asis': where
# a frame leaves its disposal unset, Pillow keeps the one before).
restored = []
for n, rects in enumerate(([((1, 1, 6, 5), 1)], [((4, 2, 8, 4), 2)], [((9, 0, 11, 6), 3)])):
    im = Image.new("P", (W, H), 0)
    im.putpalette([0, 160, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255] + [0] * 756)
    for box, colour in rects:
        ImageDraw.Draw(im).rectangle(box, fill=colour)
    im.save(f"/tmp/kinds-restored{n}.gif", transparency=0)
    restored.append(im)
restored[0].save("gif-first-previous-transparent-pillow.gif", save_all=True, append_images=restored[1:],
                 disposal=[3, 1, 1], transparency=0, duration=100, loop=0)
run("gifsicle", "--disposal", "previous", "/tmp/kinds-restored0.gif", "--disposal", "asis", "/tmp/kinds-restored1.gif",
    "/tmp/kinds-restored2.gif", "-o", "gif-first-previous-transparent-gifsicle.gif")
run(IM, "-dispose", "Previous", "/tmp/kinds-restored0.gif", "-dispose", "None", "/tmp/kinds-restored1.gif",
    "/tmp/kinds-restored2.gif", "gif-first-previous-transparent-im.gif")
for who in ("pillow", "gifsicle", "im"):
    record(f"gif-first-previous-transparent-{who}.gif",
           f"GIF first frame with a transparent colour disposed 'previous', {who}", animated=True)
# Small frames on a screen that no frame fills, the first with a transparent colour: the screen
# starts transparent. (Without one Pillow fills it with palette entry 0, ImageMagick with the
# background colour; we leave it transparent, as browsers do.)
for n, colour in enumerate(((255, 0, 0), (0, 0, 255))):
    im = Image.new("P", (4, 3), 1)
    im.putpalette([0, 255, 0, *colour] + [0] * 762)
    im.putpixel((0, 0), 0)
    im.save(f"/tmp/kinds-clear{n}.gif", transparency=0)
run("gifsicle", "--logical-screen", f"{W}x{H}", "--disposal", "background", "--position", "2,1",
    "/tmp/kinds-clear0.gif", "--position", "5,2", "/tmp/kinds-clear1.gif", "-o", "gif-small-frames.gif")
record("gif-small-frames.gif", "GIF frames smaller than the screen, none filling it, transparent corners, gifsicle",
       animated=True, prefer="imagemagick", note=CLEARED)

# ---- TIFF ----

base_rgb().save("/tmp/kinds-rgb.tif")
base_rgb().convert("1").save("/tmp/kinds-bilevel.tif")
base_rgba().save("/tmp/kinds-rgba.tif")
base_rgb().convert("L").save("/tmp/kinds-grey.tif")
base_rgba().convert("LA").save("/tmp/kinds-grey-alpha.tif")
tiffs = [
    ("none", "/tmp/kinds-rgb.tif", ["-c", "none"], "uncompressed RGB"),
    ("lzw", "/tmp/kinds-rgb.tif", ["-c", "lzw"], "LZW"),
    ("lzw-predictor", "/tmp/kinds-rgb.tif", ["-c", "lzw:2"], "LZW with horizontal differencing"),
    ("deflate", "/tmp/kinds-rgb.tif", ["-c", "zip"], "Deflate"),
    ("deflate-predictor", "/tmp/kinds-rgb.tif", ["-c", "zip:2"], "Deflate with horizontal differencing"),
    ("packbits", "/tmp/kinds-rgb.tif", ["-c", "packbits"], "PackBits"),
    ("jpeg-ycbcr", "/tmp/kinds-rgb.tif", ["-c", "jpeg:90"], "JPEG, YCbCr subsampled"),
    ("jpeg-rgb", "/tmp/kinds-rgb.tif", ["-c", "jpeg:r:90"], "JPEG, RGB"),
    ("jpeg-grey", "/tmp/kinds-grey.tif", ["-c", "jpeg:90"], "JPEG, grey"),
    ("lzma", "/tmp/kinds-rgb.tif", ["-c", "lzma"], "LZMA"),
    ("zstd", "/tmp/kinds-rgb.tif", ["-c", "zstd"], "ZSTD"),
    ("webp", "/tmp/kinds-rgb.tif", ["-c", "webp"], "WebP"),
    ("g3-1d", "/tmp/kinds-bilevel.tif", ["-c", "g3:1d"], "CCITT Group 3, 1D"),
    ("g3-2d", "/tmp/kinds-bilevel.tif", ["-c", "g3:2d"], "CCITT Group 3, 2D"),
    ("g4", "/tmp/kinds-bilevel.tif", ["-c", "g4"], "CCITT Group 4"),
    ("jbig", "/tmp/kinds-bilevel.tif", ["-c", "jbig"], "JBIG", "Pillow does not read JBIG"),
    ("lzw-tiles", "/tmp/kinds-rgba.tif", ["-c", "lzw", "-t", "-w", "16", "-l", "16"], "LZW tiles, alpha"),
    ("none-tiles", "/tmp/kinds-rgb.tif", ["-c", "none", "-t", "-w", "16", "-l", "16"], "uncompressed tiles of 768 bytes"),
    ("deflate-planar", "/tmp/kinds-rgb.tif", ["-c", "zip", "-p", "separate"], "Deflate, one plane a sample"),
    ("grey-alpha", "/tmp/kinds-grey-alpha.tif", ["-c", "lzw"], "LZW, grey with alpha"),
]
for name, src, opts, kind, *why in tiffs:
    out = f"tiff-{name}.tif"
    try:
        run("tiffcp", *opts, src, out)
    except subprocess.CalledProcessError:
        sys.exit(f"tiffcp cannot write {kind}")
    record(out, f"TIFF {kind}, tiffcp", prefer="imagemagick" if why else None, note=why[0] if why else "")

# Other writers' TIFFs (kinds/README.md): old-style JPEG, and uncompressed tiles of fewer than
# 1024 bytes.
OLD_JPEG = ("ImageMagick 6 shows the YCbCr samples as they are; Pillow and libtiff's one-pass read "
            "(tiff2rgba) agree")
record("found-tiff-ojpeg-smallliz.tif", "TIFF old-style JPEG, one strip, 160 x 160 (libtiff's pictures)",
       prefer="pillow", note=OLD_JPEG, one_pass=True)
record("found-tiff-ojpeg-tiles-zackthecat.tif", "TIFF old-style JPEG in tiles of 240 x 224 (libtiff's pictures)",
       prefer="pillow", note=OLD_JPEG, one_pass=True)
for name, kind in (("found-tiff-tiles-gray-1b.tif", "1-bit grey in 16 x 16 tiles of 32 bytes"),
                   ("found-tiff-tiles-gray-8b.tif", "8-bit grey in 16 x 16 tiles of 256 bytes"),
                   ("found-tiff-tiles-gray-8b-bigtiff.tif", "BigTIFF, 8-bit grey in 16 x 16 tiles of 256 bytes"),
                   ("found-tiff-tiles-rgb-8b.tif", "8-bit RGB in 16 x 16 tiles of 768 bytes")):
    record(name, f"TIFF uncompressed, {kind} (image-tiff's tests)")
record("found-tiff-tiles-gray-16b.tif", "TIFF uncompressed, 16-bit grey in 16 x 16 tiles of 512 bytes (image-tiff's tests)",
       prefer="imagemagick", note="Pillow shows 16-bit grey samples above 255 as white; ImageMagick and we scale them to 8 bits")

# ---- EMF: a description in the header ----

def record_emf(name, writer):
    d = open(name, "rb").read()
    size = struct.unpack_from("<I", d, 4)[0]
    count, offset = struct.unpack_from("<II", d, 60)
    left, top, right, bottom = struct.unpack_from("<4i", d, 24)
    w, h = int((right - left) / 2540 * 96 + 0.5), int((bottom - top) / 2540 * 96 + 0.5)
    text = d[offset:offset + 2 * count].decode("utf-16-le").split("\0")[0]
    rows.append(f"{name}\t{w}\t{h}\t1\tdescription zeroed\tEMF {writer}, header of {size} bytes, "
                f"description '{text}' at byte {offset}\t")

PS = """%!PS
%%BoundingBox: 0 0 200 120
1 0 0 setrgbcolor 10 10 80 60 rectfill
0 0 1 setrgbcolor newpath 140 60 40 0 360 arc closepath fill
0 setgray 4 setlinewidth newpath 10 110 moveto 190 80 lineto stroke
showpage
"""
open("/tmp/kinds-shapes.ps", "w").write(PS)
# Its "OpenOffice compatible" form: without it pstoedit gives a frame of 1.1 x 0.6 m far from what it draws.
run("pstoedit", "-q", "-f", "emf:-OO", "/tmp/kinds-shapes.ps", "emf-pstoedit.emf")
record_emf("emf-pstoedit.emf", "pstoedit 3.78 (emf:-OO)")
for name, writer in (("found-emf-adobe-wrench.emf", "Adobe (Apache POI's tests)"),
                     ("found-emf-metafile-companion-cible1.emf", "Metafile Companion (libemf2svg's tests)"),
                     ("found-emf-metafile-companion-meteo1.emf", "Metafile Companion (libemf2svg's tests)"),
                     ("found-emf-inkscape-drawing.emf", "Inkscape 0.91 (Pillow's tests)"),
                     ("found-emf-libuemf-mm-text.emf", "libUEMF's test program (libemf2svg's tests)"),
                     ("found-emf-graphapp.emf", "GraphApp (libemf2svg's tests)")):
    record_emf(name, writer)

open("kinds.tsv", "w").write("file\twidth\theight\tframes\treference\tkind\tnote\n" + "\n".join(rows) + "\n")
print(f"{len(rows)} pictures")
PY
