#!/usr/bin/env python3
"""Writes the hero's skins: body meshes (data/meshes/skin_*.json), their materials
(data/materials/skin_*.json), the skin catalogue (data/catalogue/skin_shop_data.json), the skin
shop's sprites (data/sprites/skin_*.png) and templates (data/templates/skins/*.json).

The buttons' bindings to the shop are set where the templates are placed (data/scenes/main.json),
as paths inside a template reach only the template.

A body mesh lives in the unit space of the hero's body capsule (x, z from -0.5 to 0.5, y from -1
to 1, front towards +z). Its vertex colours multiply the skin's material colour, so a colour
that is not the suit's (a white shirt on a blue suit) is written as that colour divided by the
suit's.

Run from the repository root: python3 tools/skins/make_skins.py
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
DATA = os.path.join(ROOT, "data")
sys.path.insert(0, os.path.join(ROOT, "tools", "sprites"))
from make_sprites import write_png, cover  # noqa: E402
from ui_parts import image, rect, text  # noqa: E402


def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def dump(path, obj, compact=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if compact:
            json.dump(obj, f, separators=(",", ":"))
        else:
            json.dump(obj, f, indent=1)
        f.write("\n")


# ---- Body meshes ----------------------------------------------------------------------------

class MeshBuilder:
    def __init__(self, suit):
        self.suit = hex_rgb(suit)
        self.v, self.c, self.t = [], [], []

    def tint(self, rgb):
        """The vertex colour that turns the suit colour into `rgb`."""
        return [round(min(12.0, rgb[i] / max(self.suit[i], 0.02)), 4) for i in range(3)] + [1.0]

    def add(self, p, rgb):
        self.v.append([round(x, 5) for x in p])
        self.c.append(self.tint(rgb))
        return len(self.v) - 1

    def tri(self, a, b, c, centre):
        pa, pb, pc = self.v[a], self.v[b], self.v[c]
        u = [pb[i] - pa[i] for i in range(3)]
        w = [pc[i] - pa[i] for i in range(3)]
        n = [u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]]
        if sum(x * x for x in n) < 1e-14:
            return
        out = [(pa[i] + pb[i] + pc[i]) / 3 - centre[i] for i in range(3)]
        if sum(n[i] * out[i] for i in range(3)) < 0:  # (b - a) x (c - a) must point outwards
            b, c = c, b
        self.t.extend([a, b, c])

    def lathe(self, profile, colour, rings=36, segments=48, depth=0.86, centre=(0, 0, 0)):
        """A closed surface of revolution: profile(v) -> (y, radius) for v in 0..1, bottom to
        top; colour(x, y, z, angle) -> rgb. Elliptic sections (depth scales z)."""
        base = len(self.v)
        for r in range(rings + 1):
            y, rad = profile(r / rings)
            for s in range(segments + 1):
                a = 2 * math.pi * s / segments
                x, z = math.sin(a) * rad, math.cos(a) * rad * depth
                p = (x + centre[0], y + centre[1], z + centre[2])
                self.add(p, colour(p[0], p[1], p[2], a))
        at = lambda s, r: base + r * (segments + 1) + s
        for r in range(rings):
            for s in range(segments):
                mid_y = (profile(r / rings)[0] + profile((r + 1) / rings)[0]) / 2
                c = (centre[0], mid_y, centre[2])
                self.tri(at(s, r), at(s, r + 1), at(s + 1, r + 1), c)
                self.tri(at(s + 1, r + 1), at(s + 1, r), at(s, r), c)

    def box(self, centre, half, rgb):
        cx, cy, cz = centre
        hx, hy, hz = half
        for axis in range(3):
            for sign in (-1, 1):
                idx = []
                for (du, dv) in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    p = [0, 0, 0]
                    p[axis] = sign
                    o = [i for i in range(3) if i != axis]
                    p[o[0]], p[o[1]] = du, dv
                    idx.append(self.add((cx + p[0] * hx, cy + p[1] * hy, cz + p[2] * hz), rgb))
                self.tri(idx[0], idx[1], idx[2], centre)
                self.tri(idx[2], idx[3], idx[0], centre)

    def ellipsoid(self, centre, radii, rgb, rings=12, segments=20):
        def profile(v):
            lat = math.pi * (v - 0.5)
            return math.sin(lat) * radii[1], math.cos(lat) * radii[0]
        self.lathe(profile, lambda *_: rgb, rings, segments, radii[2] / radii[0], centre)

    def json(self):
        return {"vertices": self.v, "colors": self.c, "triangles": self.t}


def torso_profile(waist=0.44, shoulders=0.5, hem=0.47):
    """Bottom pole to top pole of a rounded torso 2 units tall."""
    def profile(v):
        y = -1 + 2 * v
        if y < -0.55:  # rounded bottom
            k = (y + 1) / 0.45
            return y, hem * math.sqrt(max(0.0, 1 - (1 - k) ** 2))
        if y > 0.6:  # rounded shoulders to the neck
            k = (y - 0.6) / 0.4
            return y, shoulders * math.sqrt(max(0.0, 1 - k * k))
        # hem -> waist -> shoulders
        if y < -0.15:
            k = (y + 0.55) / 0.4
            return y, hem + (waist - hem) * k
        k = (y + 0.15) / 0.75
        return y, waist + (shoulders - waist) * math.sin(k * math.pi / 2)
    return profile


def front(z, a):
    return math.cos(a)  # 1 at the very front, -1 at the back


def body_agent(suit):
    b = MeshBuilder(suit)
    s, white, tie = hex_rgb(suit), hex_rgb("#F4F4F0"), hex_rgb("#17181C")

    def colour(x, y, z, a):
        if front(z, a) > 0.55:
            half = (y - 0.05) * 0.55  # the V of the open jacket widens upwards
            if y > 0.05 and abs(x) < half:
                return tie if abs(x) < 0.05 and y < 0.62 else white
        return s
    b.lathe(torso_profile(), colour)
    return b


def body_street(suit):
    b = MeshBuilder(suit)
    s, pocket, string = hex_rgb(suit), hex_rgb("#8E1F28"), hex_rgb("#F0F0F0")

    def colour(x, y, z, a):
        f = front(z, a)
        if f > 0.7 and -0.55 < y < -0.15 and abs(x) < 0.3:
            return pocket
        if f > 0.8 and 0.35 < y < 0.75 and abs(abs(x) - 0.08) < 0.02:
            return string
        return s
    b.lathe(torso_profile(0.46, 0.5, 0.46), colour)
    b.ellipsoid((0, 0.78, -0.3), (0.36, 0.3, 0.22), hex_rgb(suit))  # the hood, down
    return b


def body_commando(suit):
    b = MeshBuilder(suit)
    s, plate, strap = hex_rgb(suit), hex_rgb("#3B4A26"), hex_rgb("#2A2A22")

    def colour(x, y, z, a):
        if abs(y + 0.45) < 0.06:
            return strap  # belt
        if abs(math.sin(a)) < 0.12 and y > -0.3:
            return strap  # side straps
        return s
    b.lathe(torso_profile(0.47, 0.5, 0.47), colour)
    b.box((0, 0.12, 0.43), (0.36, 0.38, 0.06), plate)  # chest plate
    b.box((0, 0.12, -0.43), (0.36, 0.38, 0.06), plate)  # back plate
    for x in (-0.2, 0.0, 0.2):
        b.box((x, -0.18, 0.5), (0.075, 0.1, 0.05), hex_rgb("#4C5E30"))  # pouches
    return b


def body_tuxedo(suit):
    b = MeshBuilder(suit)
    s, white, lapel = hex_rgb(suit), hex_rgb("#F6F6F6"), hex_rgb("#08080A")

    def colour(x, y, z, a):
        if front(z, a) > 0.5:
            half = (y + 0.25) * 0.42
            if y > -0.25 and abs(x) < half:
                return white
            if y > -0.25 and abs(x) < half + 0.07:
                return lapel
        return s
    b.lathe(torso_profile(0.43, 0.5, 0.46), colour)
    red = hex_rgb("#B0121E")
    b.box((-0.09, 0.66, 0.41), (0.08, 0.05, 0.03), red)  # bow tie
    b.box((0.09, 0.66, 0.41), (0.08, 0.05, 0.03), red)
    b.box((0, 0.66, 0.43), (0.03, 0.035, 0.03), red)
    return b


def body_tracksuit(suit):
    b = MeshBuilder(suit)
    s, stripe, zip_ = hex_rgb(suit), hex_rgb("#1FA65A"), hex_rgb("#9AA0A8")

    def colour(x, y, z, a):
        side = abs(math.sin(a))
        if side > 0.93 and y > -0.8:
            return stripe
        if front(z, a) > 0.97 and y > -0.6:
            return zip_
        if abs(y - 0.7) < 0.07:
            return stripe  # collar band
        return s
    b.lathe(torso_profile(0.45, 0.49, 0.47), colour)
    return b


def body_gold(suit):
    b = MeshBuilder(suit)
    s, shirt, chain = hex_rgb(suit), hex_rgb("#1A1A1A"), hex_rgb("#FFF1A8")

    def colour(x, y, z, a):
        f = front(z, a)
        if f > 0.55:
            half = (y - 0.0) * 0.5
            if y > 0.0 and abs(x) < half:
                return shirt
        return s
    b.lathe(torso_profile(0.44, 0.51, 0.47), colour)
    for i in range(9):  # a chain over the shirt
        t = (i - 4) / 4.0
        b.box((t * 0.2, 0.62 - 0.22 * (1 - t * t), 0.44 + 0.02 * (1 - t * t)), (0.03, 0.03, 0.02), chain)
    return b


def body_ninja(suit):
    b = MeshBuilder(suit)
    s, sash, wrap = hex_rgb(suit), hex_rgb("#C0392B"), hex_rgb("#1C1430")

    def colour(x, y, z, a):
        if abs(y + 0.4) < 0.09:
            return sash
        f = front(z, a)
        if f > 0.3 and abs(x + (y - 0.1) * 0.5) < 0.07 and y > -0.3:
            return wrap  # the crossed wrap
        return s
    b.lathe(torso_profile(0.43, 0.49, 0.45), colour)
    b.box((0.28, -0.4, 0.36), (0.05, 0.16, 0.04), sash)  # the sash's tail
    return b


# Skin order is shop order; a skin's ID is its index (skin 0 is always owned).
SKINS = [
    ("agent", body_agent, "#2F6FD6", True, 0),
    ("street", body_street, "#C8323C", False, 3),
    ("commando", body_commando, "#6F8A44", True, 5),
    ("tuxedo", body_tuxedo, "#26282E", True, 8),
    ("tracksuit", body_tracksuit, "#E6E8EE", False, 12),
    ("gold", body_gold, "#E0B030", True, 16),
    ("ninja", body_ninja, "#3A2D5C", False, 20),
]
HIDE_SHOP_UNTIL_LEVEL = 2


# ---- Sprites --------------------------------------------------------------------------------

def rounded_box(x, y, w, h, r):
    qx, qy = abs(x - w / 2) - (w / 2 - r), abs(y - h / 2) - (h / 2 - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def card(x, y, w=244, h=320):
    d = rounded_box(x, y, w, h, 26)
    shade = 0.82 + 0.18 * (y / h)  # lighter towards the top
    v = int(255 * shade)
    return (v, v, v, int(255 * cover(d)))


def frame(x, y, w=244, h=320):
    d = abs(rounded_box(x, y, w, h, 26) + 5) - 5
    return (255, 255, 255, int(255 * cover(d)))


def tick(x, y, s=64):
    c = s / 2
    disc = math.hypot(x - c, y - c) - s * 0.46
    # two strokes of the tick
    def seg(ax, ay, bx, by):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t)
    mark = min(seg(s * 0.27, s * 0.52, s * 0.44, s * 0.34), seg(s * 0.44, s * 0.34, s * 0.74, s * 0.68)) - s * 0.07
    if mark < 0.5:
        a = cover(mark)
        return (int(255 * a + 46 * (1 - a)), int(255 * a + 179 * (1 - a)), int(255 * a + 90 * (1 - a)), int(255 * cover(disc)))
    return (46, 179, 90, int(255 * cover(disc)))


def shirt(x, y, s=64):
    # A T-shirt outline: body, sleeves, a neck cut.
    body = rounded_box(x - s * 0.28, y - s * 0.12, s * 0.44, s * 0.58, 3)
    sleeves = rounded_box(x - s * 0.1, y - s * 0.5, s * 0.8, s * 0.2, 4)
    neck = math.hypot(x - s / 2, y - s * 0.72) - s * 0.1
    d = max(min(body, sleeves), -neck)
    return (255, 255, 255, int(255 * cover(d)))


def alert(x, y, s=48):
    c = s / 2
    disc = math.hypot(x - c, y - c) - s * 0.45
    bar = rounded_box(x - s * 0.44, y - s * 0.38, s * 0.12, s * 0.42, 2)
    dot = math.hypot(x - c, y - s * 0.26) - s * 0.07
    if min(bar, dot) < 0.5:
        a = cover(min(bar, dot))
        return (255, int(255 * a + 60 * (1 - a)), int(255 * a + 60 * (1 - a)), int(255 * cover(disc)))
    return (230, 60, 60, int(255 * cover(disc)))


def write_sprites():
    out = os.path.join(DATA, "sprites")
    write_png(os.path.join(out, "skin_card.png"), 244, 320, card)
    write_png(os.path.join(out, "skin_frame.png"), 244, 320, frame)
    write_png(os.path.join(out, "skin_tick.png"), 64, 64, tick)
    write_png(os.path.join(out, "skin_shirt.png"), 64, 64, shirt)
    write_png(os.path.join(out, "skin_alert.png"), 48, 48, alert)


# ---- Templates ------------------------------------------------------------------------------

def label(t, size, bold=True):
    return {"name": "Label", "components": [rect((0, 0), (1, 1), size=(0, 0)), text(t, size, bold)]}


UICAMERA = 65536  # the "UICamera" layer's mask


def model_stage(name, position, yaw, extra_children, turn=None):
    comps = [{"type": "SkinModel", "sunglasses": "Model/Hips/Head/Sunglasses"}]
    children = [{"template": "templates/hero/model", "rotation": [0, yaw, 0]}]
    if turn:
        comps.append({"type": "Rotator", "rotation": [0, turn, 0]})
    return {"name": name, "position": position, "components": comps, "children": children + extra_children}


def write_templates():
    out = os.path.join(DATA, "templates", "skins")
    pedestal = {"name": "Pedestal", "position": [0, -0.04, 0], "scale": [1.3, 0.04, 1.3],
                "components": [{"type": "MeshFilter", "mesh": "cylinder"},
                               {"type": "MeshRenderer", "materials": ["materials/skin_pedestal"]}]}
    # The portrait stage of one button: the model turned three-quarters towards its camera,
    # framed from the chest up.
    dump(os.path.join(out, "portrait_stage.json"), model_stage("Skin Portrait Stage", [100, -60, 0], 200, [
        {"name": "Portrait Camera", "position": [0, 1.78, -1.85], "rotation": [7, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 32, "cullingMask": UICAMERA,
                         "backgroundColor": "#35507AFF", "nearClipPlane": 0.1, "farClipPlane": 6,
                         "renderOnDemand": True}]}]))
    # The larger preview on its pedestal, turned three-quarters towards the shop camera (which
    # looks along +z from in front of it, with the sun behind it).
    dump(os.path.join(out, "preview_model.json"),
         model_stage("Skin Preview", [-40, -60, 0], 160, [pedestal]))

    card_children = [
        {"name": "Portrait", "components": [rect((0.5, 1), pos=(0, -8), size=(106, 106), pivot=(0.5, 1)),
                                            {"type": "RawImage", "color": "#FFFFFF", "raycastTarget": False}]},
        {"name": "Selected Frame", "active": False,
         "components": [rect((0, 0), (1, 1), size=(10, 10)), image("#FFD23A", "skin_frame", False)]},
        {"name": "Equipped Icon", "active": False,
         "components": [rect((1, 1), pos=(-6, -6), size=(34, 34), pivot=(1, 1)), image("#FFFFFF", "skin_tick", False)]},
        {"name": "Offer Icon", "active": False,
         "components": [rect((0.5, 0), pos=(0, 8), size=(100, 30), pivot=(0.5, 0)), image("#F0A020", raycast=False)],
         "children": [{"name": "Label", "components": [rect((0, 0), (1, 1), size=(0, 0)),
                                                        text("GET", 22, True)]}]},
        {"name": "Level Text", "active": False,
         "components": [rect((0.5, 0), pos=(0, 8), size=(120, 30), pivot=(0.5, 0)), text("LEVEL 1", 19, True)]},
    ]
    dump(os.path.join(out, "shop_skin.json"), {
        "name": "Skin Card",
        "components": [rect(size=(122, 160)), image("#2C3E55", "skin_card"), {"type": "Button"},
                       {"type": "ShopSkin", "selectedFrame": "Selected Frame", "equippedIcon": "Equipped Icon",
                        "offerIcon": "Offer Icon", "levelRequiredDisplay": "Level Text",
                        "skinModelPrefab": "templates/skins/portrait_stage", "skinModelAvatar": "Portrait",
                        "resolution": 256}],
        "children": card_children})

    # The shop screen (state SkinShop): the preview shows through the top; the cards below.
    dump(os.path.join(out, "shop_panel.json"), {
        "name": "Skin Shop",
        "components": [rect((0, 0), (1, 1), size=(0, 0)), {"type": "ActivateOnStatePanel", "_state": "SkinShop"}],
        "children": [
            {"name": "Header", "components": [rect((0, 1), (1, 1), size=(0, 110), pivot=(0.5, 1)),
                                              image("#0E1624B0", raycast=False)],
             "children": [
                 {"name": "Title", "components": [rect((0, 0), (1, 1), size=(0, 0)), text("<b>SKINS</b>", 46)]},
                 {"name": "Close Button", "components": [
                     rect((0, 0.5), pos=(20, 0), size=(76, 76), pivot=(0, 0.5)), image("#5A6B80", "disc"),
                     {"type": "Button"}],
                  "children": [label("X", 34)]}]},
            {"name": "Bottom Panel", "components": [rect((0, 0), (1, 0), size=(0, 440), pivot=(0.5, 0)),
                                                    image("#1B2533F4")],
             "children": [
                 {"name": "Skin Grid", "components": [
                     rect((0, 1), (1, 1), pos=(0, 0), size=(0, 360), pivot=(0.5, 1)),
                     {"type": "GridLayoutGroup", "cellSize": [122, 160], "spacing": [8, 12], "columns": 4,
                      "paddingTop": 22}]},
                 {"name": "Hint", "components": [rect((0.5, 0), pos=(0, 30), size=(480, 40), pivot=(0.5, 0)),
                                                 text("Win levels to unlock new looks", 22)]}]},
            {"name": "Buy Button", "active": False,
             "components": [rect((1, 0), pos=(-18, 470), size=(170, 72), pivot=(1, 0))],
             "children": [
                 {"name": "Take Button", "active": False,
                  "components": [rect((0, 0), (1, 1), size=(0, 0)), image("#F0A020"),
                                 {"type": "Button"}],
                  "children": [label("TAKE IT", 30)]},
                 {"name": "Wear Button", "active": False,
                  "components": [rect((0, 0), (1, 1), size=(0, 0)), image("#2FB35A"),
                                 {"type": "Button"}],
                  "children": [label("WEAR", 30)]}]}]})

    # The new-skin screen of the win screen (before the reward panel).
    dump(os.path.join(out, "new_skin_screen.json"), {
        "name": "New Skin Screen", "active": False,
        "components": [rect((0, 0), (1, 1), size=(0, 0))],
        "children": [
            {"name": "Banner", "components": [rect((0, 1), (1, 1), pos=(0, -470), size=(0, 120), pivot=(0.5, 1)),
                                              image("#0E1624B0", raycast=False)],
             "children": [
                 {"name": "Title", "components": [rect((0, 0.5), (1, 1), size=(0, 0)), text("<b>NEW SKIN!</b>", 50)]},
                 {"name": "Subtitle", "components": [rect((0, 0), (1, 0.5), size=(0, 0)),
                                                     text("Unlocked for your next level", 24)]}]},
            {"name": "Take Skin Button", "components": [
                rect((0.5, 0), pos=(0, 190), size=(320, 96), pivot=(0.5, 0)), image("#F0A020"),
                {"type": "Button"}],
             "children": [label("TAKE IT", 40)]},
            {"name": "Skip Skin Button", "components": [
                rect((0.5, 0), pos=(0, 110), size=(220, 60), pivot=(0.5, 0)), image("#00000000"),
                {"type": "Button"}],
             "children": [label("No, thanks", 28, False)]}]})

    # The level map's button that opens the shop, with its new-item marker.
    dump(os.path.join(out, "shop_button.json"), {
        "name": "Skins Button",
        "components": [rect((0, 1), pos=(20, -20), size=(76, 76), pivot=(0, 1)), image("#5A6B80", "disc"),
                       {"type": "Button"}],
        "children": [
            {"name": "Icon", "components": [rect(size=(46, 46)), image("#FFFFFF", "skin_shirt", False)]},
            {"name": "Alert Icon", "active": False,
             "components": [rect((1, 1), pos=(6, 6), size=(30, 30), pivot=(1, 1)), image("#FFFFFF", "skin_alert", False)]}]})


def main():
    skins = []
    for name, make, suit, glasses, level in SKINS:
        dump(os.path.join(DATA, "meshes", "skin_%s.json" % name), make(suit).json(), compact=True)
        dump(os.path.join(DATA, "materials", "skin_%s.json" % name), {"shader": "lit", "color": suit})
        skins.append({"Mesh": "meshes/skin_%s" % name, "Material": "materials/skin_%s" % name,
                      "UseSunglasses": glasses, "UnlockLevel": level})
    dump(os.path.join(DATA, "materials", "skin_locked.json"), {"shader": "lit", "color": "#1A2130"})
    dump(os.path.join(DATA, "materials", "skin_pedestal.json"), {"shader": "lit", "color": "#46618C"})
    dump(os.path.join(DATA, "catalogue", "skin_shop_data.json"),
         {"$type": "SkinShopData", "skins": skins, "HideShopUntilLevel": HIDE_SHOP_UNTIL_LEVEL})
    write_sprites()
    write_templates()


if __name__ == "__main__":
    main()
