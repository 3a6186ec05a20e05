#!/usr/bin/env python3
"""Draws the interface sprites of the level screens into data/sprites/ (RGBA PNGs).

Run from the repository root: python3 tools/sprites/make_sprites.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "sprites")


def write_png(path, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(bytes(pixel(x + 0.5, h - y - 0.5)))  # y up, like the screen

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def cover(d):
    """Soft edge: 1 inside (d < 0), 0 outside, over one pixel."""
    return max(0.0, min(1.0, 0.5 - d))


def head(x, y, s):
    # A round head over shoulders, the enemy's icon.
    c = s / 2
    d_head = math.hypot(x - c, y - s * 0.62) - s * 0.2
    d_body = math.hypot((x - c) * 0.8, y - s * 0.05) - s * 0.34
    return min(d_head, max(d_body, s * 0.12 - y))


def enemy_icon(x, y, s=64, killed=False):
    a = cover(head(x, y, s))
    r, g, b = (235, 70, 60) if not killed else (90, 90, 90)
    if killed:
        # A cross over the dimmed head.
        d1 = abs((x - y)) / math.sqrt(2) - s * 0.06
        d2 = abs((x + y - s)) / math.sqrt(2) - s * 0.06
        inside = max(abs(x - s / 2), abs(y - s / 2)) - s * 0.4
        cross = cover(max(min(d1, d2), inside))
        if cross > 0:
            r, g, b = (int(255 * cross + r * (1 - cross)), int(255 * cross + g * (1 - cross)),
                       int(255 * cross + b * (1 - cross)))
            a = max(a, cross)
    return (r, g, b, int(255 * a))


def arrow(x, y, s=64):
    # A triangle pointing to +x.
    d = max(-(x - s * 0.15), (x - s * 0.85) + abs(y - s / 2) * 1.4 - s * 0.0)
    d = max(d, abs(y - s / 2) - (s * 0.85 - x) * 0.55)
    a = cover(d)
    return (255, 220, 60, int(255 * a))


def disc(x, y, s=64):
    a = cover(math.hypot(x - s / 2, y - s / 2) - s * 0.45)
    return (255, 255, 255, int(255 * a))


# Rank badge colours from the first rank to the last: bronze, silver, gold, then jewels.
RANK_COLOURS = [(176, 112, 60), (168, 176, 188), (240, 196, 60), (70, 200, 120), (60, 160, 240),
                (170, 90, 230), (235, 70, 90), (60, 60, 72)]


def rank_badge(x, y, rank, s=128):
    # A shield with one chevron per rank (up to four), a star above for ranks five and up.
    c = s / 2
    u, v = (x - c) / s, (y - c) / s
    d_shield = max(abs(u) - 0.36, v - 0.4, abs(u) * 0.9 - (v + 0.46) * 0.75)
    r, g, b = RANK_COLOURS[(rank - 1) % len(RANK_COLOURS)]
    a = cover(d_shield * s)
    rim = cover((d_shield + 0.04) * s)
    col = [int(r * 0.55), int(g * 0.55), int(b * 0.55)]
    col = [int(cc * (1 - rim) + k * rim) for cc, k in zip(col, (r, g, b))]
    chevrons = rank if rank <= 4 else rank - 4
    for i in range(chevrons):
        cy = 0.14 - i * 0.12 - (0.0 if rank <= 4 else 0.06)
        d = max(abs(abs(u) * 0.7 + (v - cy) - 0.06) - 0.035, abs(u) - 0.25)
        k = cover(d * s)
        col = [int(cc * (1 - k) + 255 * k) for cc in col]
    if rank > 4:
        ang = math.atan2(v - 0.25, u)
        rad = math.hypot(u, v - 0.25)
        star = 0.07 + 0.04 * math.cos(5 * ang)
        k = cover((rad - star) * s)
        col = [int(cc * (1 - k) + 255 * k) for cc in col]
    return (col[0], col[1], col[2], int(255 * a))


def sunrays(x, y, s=256):
    # Soft rays round the centre, fading outwards.
    c = s / 2
    u, v = (x - c) / c, (y - c) / c
    rad = math.hypot(u, v)
    ang = math.atan2(v, u)
    ray = max(0.0, math.cos(ang * 12)) ** 3
    fade = max(0.0, 1 - rad)
    return (255, 236, 160, int(255 * min(1.0, ray * fade * 1.4 + fade * 0.15)))


def crosshair(x, y, shot=False, s=64):
    # Four ticks round a gap and a centre dot; the shot picture spreads the ticks outwards.
    c = s / 2
    u, v = abs(x - c), abs(y - c)
    gap, length, half = (12, 27, 2.2) if shot else (7, 22, 2.2)
    d_tick = min(max(abs(u) - half, max(gap - v, v - length)), max(abs(v) - half, max(gap - u, u - length)))
    d_dot = math.hypot(x - c, y - c) - 2.2
    k = max(cover(d_tick), 0.0 if shot else cover(d_dot))
    return (255, 255, 255, int(255 * k))


def ammo_round(x, y, w=14, h=34):
    # One pistol round standing up: a brass case and a round-nosed bullet.
    u = x - w / 2
    d_case = max(abs(u) - 5.5, max(1.5 - y, y - 20))
    d_nose = max(abs(u) - 5.0, y - 20.5) if y < 21 else math.hypot(u / 5.0, (y - 21) / 11.0) * 5.0 - 5.0
    k_case, k_nose = cover(d_case), cover(d_nose)
    if k_case > 0:
        shade = 200 + int(40 * (1 - abs(u) / 6))
        return (shade, int(shade * 0.78), 60, int(255 * k_case))
    return (190, 110, 70, int(255 * k_nose))


def blood_frame(x, y, w=135, h=240):
    # A red rim round the screen that thickens into the corners; clear in the middle. White
    # tints (the game manager's fades) show it as drawn.
    u, v = abs(x - w / 2) / (w / 2), abs(y - h / 2) / (h / 2)
    edge = max(u, v) ** 6 + (u * v) ** 3 * 0.6
    a = min(1.0, edge * 1.1)
    return (150, 8, 8, int(235 * a))


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "enemy_icon.png"), 64, 64, lambda x, y: enemy_icon(x, y))
    write_png(os.path.join(OUT, "enemy_icon_killed.png"), 64, 64, lambda x, y: enemy_icon(x, y, killed=True))
    write_png(os.path.join(OUT, "marker_arrow.png"), 64, 64, arrow)
    write_png(os.path.join(OUT, "disc.png"), 64, 64, disc)
    for rank in range(1, len(RANK_COLOURS) + 1):
        write_png(os.path.join(OUT, "rank_%d.png" % rank), 128, 128, lambda x, y, r=rank: rank_badge(x, y, r))
    write_png(os.path.join(OUT, "sunrays.png"), 256, 256, sunrays)
    write_png(os.path.join(OUT, "crosshair_aim.png"), 64, 64, crosshair)
    write_png(os.path.join(OUT, "crosshair_shot.png"), 64, 64, lambda x, y: crosshair(x, y, shot=True))
    write_png(os.path.join(OUT, "ammo_round.png"), 14, 34, ammo_round)
    write_png(os.path.join(OUT, "blood_frame.png"), 135, 240, blood_frame)


if __name__ == "__main__":
    main()
