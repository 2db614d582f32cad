#!/usr/bin/env python3
"""Makes the decoder fixtures of tests/picture/files_test.cpp, once; they are committed.

real/     the same small photograph in every format, colour type and depth the
          decoders read, as ImageMagick writes them, each with NAME.grey.pgm:
          the levels ImageMagick's own reading gives, weighed as the program
          weighs colour (299:587:114) and alpha (over white).
findings/ small hand-made files, one for each fault the decoders must handle.
"""
import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 61, 41


def run(*args):
    subprocess.run(args, check=True)


def luma(r, g, b):
    return (299 * r + 587 * g + 114 * b + 500) // 1000


def over_white(level, alpha):
    return (level * alpha + 255 * (255 - alpha) + 127) // 255


def expected(path):
    rgba = subprocess.run(["convert", path + "[0]", "-depth", "8", "-alpha", "on", "rgba:-"],
                          check=True, capture_output=True).stdout
    size = subprocess.run(["identify", "-format", "%w %h", path + "[0]"], check=True,
                          capture_output=True, text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    out = bytearray()
    for i in range(w * h):
        r, g, b, a = rgba[4 * i:4 * i + 4]
        level = luma(r, g, b)
        out.append(level if a == 255 else over_white(level, a))
    with open(path + ".grey.pgm", "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (w, h) + bytes(out))


def real():
    d = os.path.join(HERE, "real")
    tmp = tempfile.mkdtemp()
    src = os.path.join(tmp, "src.png")
    alpha = os.path.join(tmp, "alpha.png")
    run("convert", "rose:", "-resize", "%dx%d!" % (W, H), "-strip", src)
    run("convert", src, "(", "-size", "%dx%d" % (W, H), "gradient:white-black", ")", "-alpha", "off",
        "-compose", "CopyOpacity", "-composite", "-strip", alpha)
    grey = ["-colorspace", "Gray"]
    files = {
        "jpeg-baseline-420.jpg": [src, "-sampling-factor", "2x2", "-quality", "85"],
        "jpeg-444.jpg": [src, "-sampling-factor", "1x1", "-quality", "95"],
        "jpeg-progressive.jpg": [src, "-interlace", "JPEG", "-quality", "85"],
        "jpeg-grey.jpg": [src] + grey + ["-quality", "90"],
        "jpeg-cmyk.jpg": [src, "-colorspace", "CMYK", "-quality", "95"],
        "jpeg-arithmetic.jpg": [src, "-define", "jpeg:arithmetic-coding=true", "-quality", "90"],
        "png-rgb8.png": [src, "PNG24:"],
        "png-rgba8.png": [alpha, "PNG32:"],
        "png-rgb16.png": [src, "-depth", "16", "PNG48:"],
        "png-rgba16.png": [alpha, "-depth", "16", "PNG64:"],
        "png-grey1.png": [src, "-monochrome", "-define", "png:bit-depth=1",
                          "-define", "png:color-type=0"],
        "png-grey2.png": [src] + grey + ["-depth", "2", "-define", "png:bit-depth=2",
                                         "-define", "png:color-type=0"],
        "png-grey4.png": [src] + grey + ["-depth", "4", "-define", "png:bit-depth=4",
                                         "-define", "png:color-type=0"],
        "png-grey8.png": [src] + grey + ["-define", "png:color-type=0", "-define", "png:bit-depth=8"],
        "png-grey16.png": [src] + grey + ["-depth", "16", "-define", "png:color-type=0",
                                          "-define", "png:bit-depth=16"],
        "png-grey-alpha.png": [alpha] + grey + ["-define", "png:color-type=4"],
        "png-palette.png": [src, "PNG8:"],
        "png-palette-trns.png": [alpha, "-channel", "A", "-threshold", "50%", "+channel", "PNG8:"],
        "png-interlaced.png": [src, "-interlace", "PNG", "PNG24:"],
        "png-interlaced-rgba16.png": [alpha, "-depth", "16", "-interlace", "PNG", "PNG64:"],
        "gif.gif": [src],
        "gif-interlaced.gif": [src, "-interlace", "GIF"],
        "gif-transparent.gif": [alpha, "-channel", "A", "-threshold", "50%", "+channel"],
        "webp-lossy.webp": [src, "-quality", "80"],
        "webp-lossless.webp": [src, "-define", "webp:lossless=true"],
        "webp-alpha.webp": [alpha, "-quality", "80"],
        "bmp-24.bmp": [src, "BMP3:"],
        "bmp-32-alpha.bmp": [alpha, "-define", "bmp:format=bmp4"],
        "bmp-8.bmp": [src, "-type", "palette", "-compress", "none", "BMP3:"],
        "bmp-4.bmp": [src, "-colors", "16", "-type", "palette", "-compress", "none", "BMP3:"],
        "bmp-1.bmp": [src, "-monochrome", "BMP3:"],
        "bmp-565.bmp": [src, "-define", "bmp:subtype=RGB565"],
        "bmp-os2.bmp": [src, "-type", "palette", "BMP2:"],
        "bmp-v5.bmp": [src, "-type", "truecolor", "BMP:"],
        "tga-3-grey.tga": [src] + grey + ["-type", "Grayscale"],
        "tga-11-grey-rle.tga": [src] + grey + ["-type", "Grayscale", "-compress", "RLE"],
        "pbm-plain.pbm": [src, "-monochrome", "-compress", "none"],
        "pbm.pbm": [src, "-monochrome"],
        "pgm-plain.pgm": [src] + grey + ["-compress", "none"],
        "pgm-16.pgm": [src] + grey + ["-depth", "16"],
        "ppm-plain.ppm": [src, "-compress", "none"],
        "ppm.ppm": [src],
    }
    for name, args in files.items():
        path = os.path.join(d, name)
        out = args[-1]
        if out.endswith(":"):
            run("convert", *args[:-1], "-strip", out + path)
        else:
            run("convert", *args, "-strip", path)
        expected(path)
    # ImageMagick writes TGA rows top first under a header that says bottom
    # first; these are written here from its reading of the source instead.
    # Their levels are the ones written, not ImageMagick's reading of them.
    for name, (data, levels) in tga_files(rgba_of(src), rgba_of(alpha)).items():
        path = os.path.join(d, name)
        with open(path, "wb") as f:
            f.write(data)
        with open(path + ".grey.pgm", "wb") as f:
            f.write(b"P5\n%d %d\n255\n" % (W, H) + levels)
    # Two frames: the first is what is read.
    anim = os.path.join(d, "webp-animated.webp")
    run("convert", src, "(", src, "-negate", ")", "-define", "webp:lossless=true", anim)
    expected(anim)


def rgba_of(path):
    return subprocess.run(["convert", path, "-depth", "8", "-alpha", "on", "rgba:-"], check=True,
                          capture_output=True).stdout


def rle(pixels, size):
    """TGA run-length packets: runs of equal pixels, raw stretches between them;
    packets run on over row ends."""
    out, i, n = bytearray(), 0, len(pixels) // size
    px = [pixels[k * size:(k + 1) * size] for k in range(n)]
    while i < n:
        run = 1
        while i + run < n and run < 128 and px[i + run] == px[i]:
            run += 1
        if run > 1:
            out += bytes((0x80 | (run - 1),)) + px[i]
            i += run
        else:
            raw = 1
            while i + raw < n and raw < 128 and (i + raw + 1 >= n or px[i + raw] != px[i + raw + 1]):
                raw += 1
            out += bytes((raw - 1,)) + b"".join(px[i:i + raw])
            i += raw
    return bytes(out)


def tga_files(rgba, rgba_alpha):
    n = W * H
    bgr = b"".join(bytes((rgba[4 * i + 2], rgba[4 * i + 1], rgba[4 * i])) for i in range(n))
    bgra = b"".join(bytes((rgba_alpha[4 * i + 2], rgba_alpha[4 * i + 1], rgba_alpha[4 * i],
                           rgba_alpha[4 * i + 3])) for i in range(n))
    grey = bytes(luma(*rgba[4 * i:4 * i + 3]) for i in range(n))
    # A palette of the picture's first 256 colours, the rest mapped to the
    # nearest of them (the expected levels come from reading the file back).
    colours = []
    for i in range(n):
        c = bgr[3 * i:3 * i + 3]
        if c not in colours and len(colours) < 256:
            colours.append(c)
    index = {c: k for k, c in enumerate(colours)}

    def nearest(c):
        if c in index:
            return index[c]
        return min(range(len(colours)), key=lambda k: sum((a - b) ** 2 for a, b in zip(c, colours[k])))
    indexes = bytes(nearest(bgr[3 * i:3 * i + 3]) for i in range(n))
    cmap = b"".join(colours)

    def flip(data, size):
        """Rows bottom first, as the header's origin says."""
        row = W * size
        return b"".join(data[(H - 1 - y) * row:(H - y) * row] for y in range(H))

    def levels_bgr(data):
        return bytes(luma(data[3 * i + 2], data[3 * i + 1], data[3 * i]) for i in range(n))
    mapped = b"".join(colours[k] for k in indexes)
    clear = bytes(over_white(luma(*rgba_alpha[4 * i:4 * i + 3]), rgba_alpha[4 * i + 3])
                  if rgba_alpha[4 * i + 3] != 255 else luma(*rgba_alpha[4 * i:4 * i + 3])
                  for i in range(n))
    return {
        "tga-2.tga": (tga(2, W, H, 24, 0x00, flip(bgr, 3)), levels_bgr(bgr)),
        "tga-10-rle.tga": (tga(10, W, H, 24, 0x20, rle(bgr, 3)), levels_bgr(bgr)),
        "tga-3-grey.tga": (tga(3, W, H, 8, 0x20, grey), grey),
        "tga-11-grey-rle.tga": (tga(11, W, H, 8, 0x00, rle(flip(grey, 1), 1)), grey),
        "tga-1-palette.tga": (tga(1, W, H, 8, 0x20, indexes, cmap, count=len(colours), cdepth=24),
                              levels_bgr(mapped)),
        "tga-9-palette-rle.tga": (tga(9, W, H, 8, 0x00, rle(flip(indexes, 1), 1), cmap,
                                      count=len(colours), cdepth=24), levels_bgr(mapped)),
        "tga-32-alpha.tga": (tga(2, W, H, 32, 0x28, bgra), clear),
    }


def bmp(width, height, bits, pixels, palette=(), header=40, compression=0, masks=b"",
        entry=4, colours_used=None):
    """A BMP with the given DIB header size; pixels are the rows as stored."""
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height & 0xFFFF, 1, bits)
    else:
        used = len(palette) if colours_used is None else colours_used
        info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression,
                           len(pixels), 2835, 2835, used, 0)
        info += masks + b"\0" * (header - 40 - len(masks))
        masks = b""
    table = b"".join(bytes((b, g, r)) + b"\0" * (entry - 3) for r, g, b in palette)
    offset = 14 + len(info) + len(masks) + len(table)
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + masks + table + pixels


def tga(kind, width, height, depth, descriptor, body, cmap=b"", first=0, count=0, cdepth=0,
        maptype=None):
    if maptype is None:
        maptype = 1 if cmap else 0
    return struct.pack("<BBBHHBHHHHBB", 0, maptype, kind, first, count, cdepth, 0, 0, width,
                       height, depth, descriptor) + cmap + body


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, depth, colour, raw, extra=b"", cgbi=False):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)
    out = b"\x89PNG\r\n\x1a\n"
    if cgbi:
        out += png_chunk(b"CgBI", b"\x50\x00\x20\x02")
    out += png_chunk(b"IHDR", ihdr)
    if colour == 3:
        out += png_chunk(b"PLTE", bytes((0, 0, 0, 255, 255, 255)))
    return out + extra + png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b"")


def gif(screen_w, screen_h, frame, background=0, transparent=None, codes=b"", trailer=True,
        control=b""):
    """A GIF with a global palette black, white, red, green; frame is (x, y, w, h)."""
    out = b"GIF89a" + struct.pack("<HHBBB", screen_w, screen_h, 0x81, background, 0)
    out += bytes((0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 0))
    if transparent is not None:
        out += b"\x21\xf9\x04\x01\x00\x00" + bytes((transparent,)) + b"\x00"
    out += control
    x, y, w, h = frame
    out += b"\x2c" + struct.pack("<HHHHB", x, y, w, h, 0) + b"\x02"
    out += bytes((len(codes),)) + codes
    if trailer:
        out += b"\x00\x3b"
    return out


def lzw(indexes, clear_first=True, end=True):
    """GIF's LZW at minimum code size 2 without ever growing the table past 3 bits:
    a clear code before every second index keeps the codes 3 bits wide."""
    codes, bits = [], 3
    if clear_first:
        codes.append(4)
    for n, i in enumerate(indexes):
        if n and n % 2 == 0:
            codes.append(4)
        codes.append(i)
    if end:
        codes.append(5)
    value, count, out = 0, 0, bytearray()
    for c in codes:
        value |= c << count
        count += bits
        while count >= 8:
            out.append(value & 255)
            value >>= 8
            count -= 8
    if count:
        out.append(value)
    return bytes(out)


def findings():
    d = os.path.join(HERE, "findings")
    files = {}
    # 2 x 2, black white / white black; rows stored top first (negative height).
    files["bmp-top-down.bmp"] = bmp(2, -2, 24, bytes((0, 0, 0, 255, 255, 255, 0, 0)) +
                                    bytes((255, 255, 255, 0, 0, 0, 0, 0)))
    # Index 200 of a two-colour palette.
    files["bmp-index-past-palette.bmp"] = bmp(2, 1, 8, bytes((1, 200, 0, 0)),
                                             palette=[(0, 0, 0), (255, 255, 255)])
    # OS/2 1.x: 12-byte header, 3-byte palette entries; grey 128 and white.
    files["bmp-os2-v1.bmp"] = bmp(2, 1, 8, bytes((0, 1, 0, 0)),
                                  palette=[(128, 128, 128), (255, 255, 255)], header=12, entry=3)
    # OS/2 2.x: 64-byte header.
    files["bmp-os2-v2.bmp"] = bmp(2, 1, 24, bytes((0, 0, 255, 255, 255, 255, 0, 0)), header=64)
    # V3 (56 bytes): 16-bit bit fields 4:4:4:4 with alpha; opaque red, clear blue.
    masks = struct.pack("<IIII", 0x0F00, 0x00F0, 0x000F, 0xF000)
    files["bmp-v3-argb4444.bmp"] = bmp(2, 1, 16, struct.pack("<HH", 0xFF00, 0x000F), header=56,
                                       compression=3, masks=masks)
    # 24-bit with a palette that must be ignored, its last row's padding missing.
    files["bmp-24-palette-short.bmp"] = bmp(1, 2, 24, bytes((255, 255, 255, 0)) + bytes((0, 0, 0)),
                                            palette=[(9, 9, 9)] * 3)
    files["bmp-rle8.bmp"] = bmp(2, 1, 8, bytes((2, 0, 0, 1)), palette=[(0, 0, 0)], compression=1)
    # TGA colour map starting at index 5 (grey 128, white), and index 3 before it.
    cmap = bytes((128, 128, 128, 255, 255, 255))
    files["tga-map-start.tga"] = tga(1, 3, 1, 8, 0x20, bytes((5, 6, 3)), cmap, first=5, count=2,
                                     cdepth=24)
    # True colour with an unused colour map to skip.
    files["tga-unused-map.tga"] = tga(2, 1, 1, 24, 0x20, bytes((0, 0, 255)), cmap, count=2,
                                      cdepth=24)
    # Run-length coded, the file ending inside its second packet.
    files["tga-rle-cut.tga"] = tga(10, 4, 1, 24, 0x20, b"\x81\x00\x00\x00\x01\xff")
    # PNGs: an iPhone CgBI file; a bad CRC in the image data; a bad Adler-32;
    # one cut inside IEND with every pixel present.
    files["png-cgbi.png"] = png(2, 1, 8, 0, b"\0\x00\xff", cgbi=True)
    good = png(2, 1, 8, 0, b"\0\x00\xff")
    idat = good.index(b"IDAT")
    length = struct.unpack(">I", good[idat - 4:idat])[0]
    crc = idat + 4 + length
    files["png-bad-crc.png"] = good[:crc] + bytes((good[crc] ^ 1,)) + good[crc + 1:]
    data = bytearray(good[idat + 4:idat + 4 + length])
    data[-1] ^= 1
    files["png-bad-adler.png"] = good[:idat - 4] + png_chunk(b"IDAT", bytes(data)) + \
        png_chunk(b"IEND", b"")
    files["png-cut-in-iend.png"] = good[:-6]
    # GIFs on a 4 x 2 screen with a palette black, white, red, green.
    # Without a leading clear code or trailer, every pixel present.
    files["gif-no-clear-no-trailer.gif"] = gif(2, 1, (0, 0, 2, 1), codes=lzw([0, 1], False, False),
                                               trailer=False)
    # A 2 x 1 frame at (3, 1) reaching past the screen's right edge; the
    # background (index 2, red) shows around it.
    files["gif-frame-past-screen.gif"] = gif(4, 2, (3, 1, 2, 1), background=2,
                                             codes=lzw([0, 0]))
    # The background is the transparent colour: white around the frame.
    files["gif-background-transparent.gif"] = gif(4, 2, (0, 0, 1, 1), background=3, transparent=3,
                                                  codes=lzw([0]))
    # A graphic control block of 5 bytes instead of 4, which giflib does not
    # read: no transparency (the fuzzer found it read uninitialised).
    files["gif-control-block-too-long.gif"] = gif(2, 1, (0, 0, 2, 1), codes=lzw([1, 0]),
                                                  control=b"\x21\xf9\x05\x01\x00\x00\x01\x00\x00")
    # V5 (124 bytes), 16-bit 1-5-5-5 bit fields whose alpha bit is 0 in every
    # pixel: opaque as browsers show it; red and white.
    masks = struct.pack("<IIII", 0x7C00, 0x03E0, 0x001F, 0x8000)
    files["bmp-v5-1555-alpha-zero.bmp"] = bmp(2, 1, 16, struct.pack("<HH", 0x7C00, 0x7FFF),
                                              header=124, compression=3, masks=masks)
    # The same with the alpha bit set on the white pixel only: the red one is
    # then clear.
    files["bmp-v5-1555-alpha.bmp"] = bmp(2, 1, 16, struct.pack("<HH", 0x7C00, 0xFFFF),
                                         header=124, compression=3, masks=masks)
    # A bare DIB: the 8-bit grey-and-white file without its 14-byte header.
    files["bmp-bare-dib.dib"] = bmp(2, 1, 8, bytes((0, 1, 0, 0)),
                                    palette=[(128, 128, 128), (255, 255, 255)])[14:]
    # TGA, black, grey and white from the left, stored right to left, rows
    # from the bottom and from the top.
    bgr = [bytes((0, 0, 0)), bytes((128, 128, 128)), bytes((255, 255, 255))]
    files["tga-right-bottom.tga"] = tga(2, 3, 1, 24, 0x10, b"".join(reversed(bgr)))
    files["tga-right-top.tga"] = tga(2, 3, 1, 24, 0x30, b"".join(reversed(bgr)))
    # 32-bit run-length with 8 attribute bits, all 0: opaque. A raw packet of
    # black, then a run of two greys.
    files["tga-rle32-attribute-zero.tga"] = tga(10, 3, 1, 32, 0x28, b"\x00" + bgr[0] + b"\0" +
                                                b"\x81" + bgr[1] + b"\0")
    # 16-bit 5-5-5 colour maps: used (red, green, blue) and unused by a
    # true-colour picture.
    c555 = b"".join(struct.pack("<H", v) for v in (0x7C00, 0x03E0, 0x001F))
    files["tga-map-16bit.tga"] = tga(1, 3, 1, 8, 0x20, bytes((0, 1, 2)), cmap=c555, count=3,
                                     cdepth=16)
    files["tga-unused-map-16bit.tga"] = tga(2, 3, 1, 24, 0x20, b"".join(bgr), cmap=c555,
                                            count=3, cdepth=16)
    # 1 x 1 grey PNG whose zTXt chunk before the image claims about a
    # gigabyte; one after the image data that does is taken as the file's end.
    ihdr = png_chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0))
    idat = png_chunk(b"IDAT", zlib.compress(b"\0\x80"))
    claim = struct.pack(">I", 0x3FFFFFF0) + b"zTXt" + b"k\0\0x\x9c"
    files["png-chunk-claims-gigabyte.png"] = b"\x89PNG\r\n\x1a\n" + ihdr + claim
    files["png-chunk-after-image-claims-gigabyte.png"] = (b"\x89PNG\r\n\x1a\n" + ihdr + idat +
                                                          claim)
    for name, data in files.items():
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    real()
    findings()
