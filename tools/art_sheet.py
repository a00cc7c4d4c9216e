#!/usr/bin/env python3
# Every weapon picture in data/art/weapons on one sheet, drawn by the player's SVG module:
#   tools/art_sheet.py build/debug/libweaponsim_svg.so data/art/weapons docs/weapons.png
import ctypes, zlib, struct, sys, glob, os
lib = ctypes.CDLL(sys.argv[1])
f = lib.weaponsim_svg_raster
f.argtypes = [ctypes.c_char_p, ctypes.c_size_t] + [ctypes.c_double]*4 + [ctypes.c_int]*2 + [ctypes.POINTER(ctypes.c_uint32), ctypes.c_char_p, ctypes.c_size_t]
files = sorted(glob.glob(sys.argv[2] + '/*.svg'))
guns = [p for p in files if 'saber' not in p and 'blade' not in p and 'edge' not in p]
sabers = [p for p in files if p not in guns]
CW, CH = 384, 192
cols = 4
rows = (len(guns) + cols - 1)//cols + 2
W, H = CW*cols, CH*rows
img = [[(28 + y * 30 // H, 30 + y * 30 // H, 38 + y * 34 // H) for x in range(W)] for y in range(H)]
def blit(path, ox, oy, w, h, view=(0,0,0,0)):
    data = open(path,'rb').read()
    buf = (ctypes.c_uint32*(w*h))()
    err = ctypes.create_string_buffer(256)
    rc = f(data, len(data), *view, w, h, buf, err, 256)
    if rc: print(path, err.value); return
    for y in range(h):
        row = img[oy+y]
        for x in range(w):
            p = buf[y*w+x]; a = p & 255
            if a == 0: continue
            r_, g_, b_ = p>>24, (p>>16)&255, (p>>8)&255
            br, bg, bb = row[ox+x]
            row[ox+x] = ((r_*a+br*(255-a))//255, (g_*a+bg*(255-a))//255, (b_*a+bb*(255-a))//255)
for i, pth in enumerate(guns):
    blit(pth, (i%cols)*CW, (i//cols)*CH, CW, CH)
y0 = ((len(guns)+cols-1)//cols)*CH
for i, pth in enumerate(sabers):
    blit(pth, i*CW + 96, y0, 192, 384)
raw = b''.join(b'\0' + bytes(v for px in row for v in px) for row in img)
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t+d) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b'')
open(sys.argv[3], 'wb').write(png)
print([os.path.basename(g) for g in guns])
