#!/usr/bin/env python3
"""check_page_pictures.py <program-dir> <pictures-dir>: every shipped template has a
page picture that is a PNG with dark pixels on it."""
import os
import struct
import sys
import zlib


def dark_pixels(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    pos, idat, width, height, channels = 8, b'', 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
            if depth != 8:
                raise ValueError('unexpected bit depth')
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    prev = bytearray(stride)
    dark = 0
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        dark += sum(1 for v in line[::channels] if v < 128)
        prev = line
    return dark


def main():
    program, pictures = sys.argv[1], sys.argv[2]
    expected = []
    for folder in ('招标报表', '投标报表'):
        for name in sorted(os.listdir(os.path.join(program, folder))):
            if name.endswith('.fr3'):
                expected.append((folder, name[:-4]))
    expected.append(('检查报表', '符合性检查报表'))
    bad = 0
    for folder, name in expected:
        png = os.path.join(pictures, folder, name + '.png')
        if not os.path.exists(png):
            print('missing: %s/%s.png' % (folder, name))
            bad += 1
        elif dark_pixels(png) < 100:
            print('blank: %s/%s.png' % (folder, name))
            bad += 1
    print('%d page pictures checked' % len(expected))
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
