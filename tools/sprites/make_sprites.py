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


def mix(col, k, to):
    return [int(c * (1 - k) + t * k) for c, t in zip(col, to)]


def coin(x, y, s=64):
    # A gold coin: rim, face, and a raised bar across its middle.
    c = s / 2
    rad = math.hypot(x - c, y - c)
    a = cover(rad - s * 0.46)
    col = [196, 134, 28]
    col = mix(col, cover(rad - s * 0.38), (250, 200, 60))
    col = mix(col, cover(max(abs(x - c) - s * 0.06, abs(y - c) - s * 0.2)), (255, 238, 150))
    shine = cover(math.hypot(x - c + s * 0.14, y - c - s * 0.16) - s * 0.08) * 0.6
    col = mix(col, shine, (255, 255, 255))
    return (col[0], col[1], col[2], int(255 * a))


LEVEL_COLOURS = {"done": (70, 190, 110), "current": (245, 140, 40), "upcoming": (84, 100, 124)}


def level_node(x, y, state, s=96, glow=False):
    # A round level stop with a darker rim; the current one has a white ring, brighter when it
    # glows; a done one a small tick at its lower right.
    c = s / 2
    rad = math.hypot(x - c, y - c)
    base = LEVEL_COLOURS[state]
    a = cover(rad - s * 0.44)
    col = [int(k * 0.6) for k in base]
    col = mix(col, cover(rad - s * 0.38), base)
    col = mix(col, cover(math.hypot(x - c, y - c - s * 0.1) - s * 0.26) * 0.18, (255, 255, 255))
    if state == "current":
        ring = cover(abs(rad - s * 0.41) - s * (0.035 if not glow else 0.05))
        col = mix(col, ring, (255, 255, 255) if glow else (255, 226, 170))
    if state == "done":
        tx, ty = x - s * 0.76, y - s * 0.24
        disc_d = math.hypot(tx, ty) - s * 0.15
        if disc_d < 1:
            k = cover(disc_d)
            col = mix(col, k, (255, 255, 255))
            a = max(a, k)
            d1 = max(abs(tx * 0.7 + ty * 0.7 + s * 0.02) - s * 0.025, abs(-tx * 0.7 + ty * 0.7 + s * 0.03) - s * 0.04)
            d2 = max(abs(-tx * 0.7 + ty * 0.7 - s * 0.0) - s * 0.025, abs(tx * 0.7 + ty * 0.7 - s * 0.04) - s * 0.07)
            col = mix(col, cover(min(d1, d2)), (50, 150, 80))
    return (col[0], col[1], col[2], int(255 * a))


def badge(x, y, colour, s=48):
    # A small round badge with a white edge.
    c = s / 2
    rad = math.hypot(x - c, y - c)
    a = cover(rad - s * 0.47)
    col = mix([255, 255, 255], cover(rad - s * 0.39), colour)
    return (col[0], col[1], col[2], int(255 * a))


def star(x, y, s=48):
    c = s / 2
    u, v = x - c, y - c
    ang = math.atan2(v, u) - math.pi / 2
    r = math.hypot(u, v)
    edge = s * (0.25 + 0.17 * math.cos(5 * ang) ** 1) if math.cos(5 * ang) > 0 else s * 0.25
    edge = s * 0.22 + s * 0.22 * max(0.0, math.cos(5 * ang / 2) ** 8)
    a = cover(r - edge - 1.5)
    col = mix([255, 255, 255], cover(r - edge + 1.0), (250, 196, 40))
    return (col[0], col[1], col[2], int(255 * a))


def skull(x, y, s=48):
    # A white skull on a clear ground: the boss badge's picture.
    c = s / 2
    u, v = x - c, y - c
    d = min(math.hypot(u, v - s * 0.05) - s * 0.26, max(abs(u) - s * 0.15, abs(v + s * 0.18) - s * 0.1))
    eyes = min(math.hypot(u - s * 0.1, v - s * 0.03) - s * 0.07, math.hypot(u + s * 0.1, v - s * 0.03) - s * 0.07)
    d = max(d, -eyes)
    return (255, 255, 255, int(255 * cover(d)))


def crosshair(x, y, s=48):
    # A white sight: a ring with four ticks and a dot.
    c = s / 2
    u, v = x - c, y - c
    r = math.hypot(u, v)
    ring = abs(r - s * 0.26) - s * 0.04
    ticks = min(max(abs(u) - s * 0.035, abs(abs(v) - s * 0.3) - s * 0.1),
                max(abs(v) - s * 0.035, abs(abs(u) - s * 0.3) - s * 0.1))
    dot = r - s * 0.06
    return (255, 255, 255, int(255 * cover(min(ring, ticks, dot))))


def ring(x, y, s=64):
    r = math.hypot(x - s / 2, y - s / 2)
    return (255, 255, 255, int(255 * cover(abs(r - s * 0.38) - s * 0.07)))


def rounded_box(x, y, w, h, radius):
    # A white rounded rectangle (buttons and panels), soft-edged.
    qx = abs(x - w / 2) - (w / 2 - radius)
    qy = abs(y - h / 2) - (h / 2 - radius)
    d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
    shade = 1.0 - 0.12 * (1 - y / h)
    return (int(255 * shade), int(255 * shade), int(255 * shade), int(255 * cover(d)))


def sight(x, y, shot=False, s=64):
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
    write_png(os.path.join(OUT, "coin.png"), 64, 64, coin)
    for state in LEVEL_COLOURS:
        write_png(os.path.join(OUT, "level_%s.png" % state), 96, 96, lambda x, y, st=state: level_node(x, y, st))
    write_png(os.path.join(OUT, "level_current_glow.png"), 96, 96, lambda x, y: level_node(x, y, "current", glow=True))
    write_png(os.path.join(OUT, "badge_boss.png"), 48, 48, lambda x, y: badge(x, y, (200, 50, 50)))
    write_png(os.path.join(OUT, "badge_sniper.png"), 48, 48, lambda x, y: badge(x, y, (50, 110, 200)))
    write_png(os.path.join(OUT, "badge_bonus.png"), 48, 48, star)
    write_png(os.path.join(OUT, "mark_skull.png"), 48, 48, skull)
    write_png(os.path.join(OUT, "mark_crosshair.png"), 48, 48, crosshair)
    write_png(os.path.join(OUT, "ring.png"), 64, 64, ring)
    write_png(os.path.join(OUT, "button.png"), 128, 64, lambda x, y: rounded_box(x, y, 128, 64, 18))
    write_png(os.path.join(OUT, "crosshair_aim.png"), 64, 64, sight)
    write_png(os.path.join(OUT, "crosshair_shot.png"), 64, 64, lambda x, y: sight(x, y, shot=True))
    write_png(os.path.join(OUT, "ammo_round.png"), 14, 34, ammo_round)
    write_png(os.path.join(OUT, "blood_frame.png"), 135, 240, blood_frame)


if __name__ == "__main__":
    main()
