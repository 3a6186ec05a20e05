#!/usr/bin/env python3
"""Writes the gun shop: its catalogue (data/catalogue/gun_shop_data.json), the icons of its guns,
scopes and silencer (data/sprites/gun_*.png) and its templates (data/templates/guns/*.json: the
shop panel, a gun button, an attachment button, the not-enough-coins popup and the level map's
shop button). The gun models and their showcase come from tools/shootout/make_shootout.py.

The buttons' bindings to the shop are set where the templates are placed (data/scenes/main.json),
as paths inside a template reach only the template.

Run from the repository root: python3 tools/guns/make_gun_shop.py
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DATA = os.path.join(ROOT, "data")
sys.path.insert(0, os.path.join(ROOT, "tools", "sprites"))
from make_sprites import write_png, cover  # noqa: E402
from ui_parts import image, rect, text  # noqa: E402


def dump(rel, obj):
    path = os.path.join(DATA, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


# ---- The catalogue ------------------------------------------------------------------------------
# type, name, icon, price, unlock level, first upgrade price, growth, magazine, rounds per upgrade
GUNS = [
    ("PISTOL_1", "AGENT 9", "gun_pistol_1", 0, 0, 100, 1.5, 6, 1),
    ("PISTOL_2", "GOLD EAGLE", "gun_pistol_2", 250, 3, 120, 1.5, 8, 1),
    ("SMG_1", "HORNET", "gun_smg_1", 500, 5, 150, 1.5, 20, 3),
    ("SMG_2", "DRUMMER", "gun_smg_2", 800, 8, 180, 1.6, 18, 3),
    ("RIFLE_1", "RANGER", "gun_rifle_1", 1200, 11, 220, 1.6, 24, 4),
    ("RIFLE_2", "VIPER", "gun_rifle_2", 1800, 15, 260, 1.7, 30, 4),
]
SCOPES = [("RED DOT", 150, 0), ("SHORT TUBE", 250, 4), ("HOLO", 400, 7), ("LONG RANGE", 600, 10)]
SILENCER = ("SILENCER", 200, 0)


def catalogue():
    return {"$type": "GunShopData",
            "Guns": [{"Type": t, "Name": n, "Price": p, "UnlockLevel": lvl, "ButtonSprite": icon,
                      "UpgradePrice": up, "PriceMultiplier": m, "BaseAmmo": ammo, "AmmoIncrease": inc}
                     for t, n, icon, p, lvl, up, m, ammo, inc in GUNS],
            "Scopes": [{"Name": n, "Price": p, "Icon": "gun_scope_%d" % (i + 1), "UnlockLevel": lvl}
                       for i, (n, p, lvl) in enumerate(SCOPES)],
            "Silencer": {"Name": SILENCER[0], "Price": SILENCER[1], "Icon": "gun_silencer",
                         "UnlockLevel": SILENCER[2]},
            "NoScopeIcon": "gun_no_scope", "NoSilencerIcon": "gun_no_silencer",
            "HideShopUntilLevel": 2, "NoCashPopupReward": 150}


# ---- Icons ----------------------------------------------------------------------------------------
# Side views drawn from boxes (centre x, centre y, width, height, corner radius) in a 160 x 80
# picture, muzzle to the right: pale steel with a dark outline, so they read on any card.

def box(cx, cy, w, h, r=3):
    return (cx, cy, w, h, r)


SIDE = {
    "gun_pistol_1": [box(84, 50, 80, 18), box(126, 52, 12, 8, 2), box(64, 30, 18, 36, 4), box(88, 36, 18, 4, 2)],
    "gun_pistol_2": [box(90, 50, 100, 20), box(144, 52, 14, 9, 2), box(60, 30, 20, 38, 5), box(90, 35, 22, 4, 2)],
    "gun_smg_1": [box(82, 48, 84, 20), box(132, 50, 20, 8, 2), box(68, 28, 14, 30, 4), box(96, 24, 12, 36, 3),
                  box(30, 48, 26, 14, 3), box(82, 60, 50, 4, 1)],
    "gun_smg_2": [box(84, 48, 84, 22), box(134, 50, 20, 8, 2), box(64, 28, 14, 30, 4), box(96, 26, 30, 30, 14),
                  box(28, 46, 28, 16, 3)],
    "gun_rifle_1": [box(78, 46, 90, 20), box(128, 46, 30, 16, 3), box(150, 48, 20, 6, 2), box(56, 28, 12, 28, 4),
                    box(92, 24, 14, 34, 3), box(18, 42, 30, 22, 4), box(124, 58, 6, 12, 1)],
    "gun_rifle_2": [box(80, 46, 100, 22), box(144, 48, 24, 6, 2), box(76, 62, 50, 8, 3), box(96, 28, 12, 28, 4),
                    box(46, 26, 16, 30, 3), box(26, 44, 22, 26, 4)],
    "gun_scope_1": [box(80, 34, 40, 10), box(80, 50, 36, 26, 6)],
    "gun_scope_2": [box(80, 32, 24, 10), box(80, 48, 80, 20, 9)],
    "gun_scope_3": [box(80, 32, 50, 12), box(80, 48, 56, 28, 5)],
    "gun_scope_4": [box(66, 30, 10, 12), box(96, 30, 10, 12), box(80, 46, 96, 18, 8), box(128, 46, 24, 28, 8)],
    "gun_silencer": [box(80, 40, 110, 24, 10), box(24, 40, 14, 14, 2)],
}


def rounded(x, y, b):
    cx, cy, w, h, r = b
    qx, qy = abs(x - cx) - (w / 2 - r), abs(y - cy) - (h / 2 - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def silhouette(boxes):
    def pixel(x, y):
        d = min(rounded(x, y, b) for b in boxes)
        inner = cover(d + 3)   # the pale body
        outer = cover(d)       # the dark outline around it
        shade = 0.78 + 0.22 * (y / 80)
        body = (int(225 * shade), int(230 * shade), int(238 * shade))
        rim = (24, 28, 36)
        col = tuple(int(body[i] * inner + rim[i] * (1 - inner)) for i in range(3))
        return col + (int(255 * outer),)
    return pixel


def no_mark(boxes):
    """The silhouette struck through: the "none" buttons."""
    base = silhouette(boxes)

    def pixel(x, y):
        r, g, b, a = base(x, y)
        # a red diagonal bar from bottom left to top right
        d = abs((x - 80) * 0.45 - (y - 40)) / math.hypot(0.45, 1) - 4
        s = cover(d)
        if s > 0:
            k = s
            return (int(220 * k + r * (1 - k)), int(50 * k + g * (1 - k)), int(50 * k + b * (1 - k)),
                    max(a, int(255 * s)))
        return (r, g, b, a)
    return pixel


def card(x, y, w=150, h=170):
    qx, qy = abs(x - w / 2) - (w / 2 - 18), abs(y - h / 2) - (h / 2 - 18)
    d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - 18
    shade = 0.82 + 0.18 * (y / h)
    v = int(255 * shade)
    return (v, v, v, int(255 * cover(d)))


def frame(x, y, w=150, h=170):
    qx, qy = abs(x - w / 2) - (w / 2 - 18), abs(y - h / 2) - (h / 2 - 18)
    d = abs(math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - 18 + 4) - 4
    return (255, 255, 255, int(255 * cover(d)))


def shop_icon(x, y, s=64):
    # a small pistol side view for the level map's button
    return silhouette([box(34, 38, 36, 10, 2), box(24, 26, 10, 20, 3), box(52, 39, 6, 5, 1)])(x * 80 / 64 + 6, y * 80 / 64)


def write_sprites():
    out = os.path.join(DATA, "sprites")
    for name, boxes in SIDE.items():
        write_png(os.path.join(out, name + ".png"), 160, 80, silhouette(boxes))
    write_png(os.path.join(out, "gun_no_scope.png"), 160, 80, no_mark(SIDE["gun_scope_2"]))
    write_png(os.path.join(out, "gun_no_silencer.png"), 160, 80, no_mark(SIDE["gun_silencer"]))
    write_png(os.path.join(out, "gun_card.png"), 150, 170, card)
    write_png(os.path.join(out, "gun_frame.png"), 150, 170, frame)
    write_png(os.path.join(out, "gun_shop_icon.png"), 64, 64, shop_icon)


# ---- Templates ------------------------------------------------------------------------------------

def label(t, size, bold=True, name="Label"):
    return {"name": name, "components": [rect((0, 0), (1, 1), size=(0, 0)), text(t, size, bold)]}


def coin_price(name, size, active=True):
    """A price: a coin and its amount."""
    o = {"name": name, "components": [rect((0.5, 0), pos=(10, 8), size=(110, 26), pivot=(0.5, 0)),
                                      text("0", size, True)],
         "children": [{"name": "Coin", "components": [rect((0, 0.5), pos=(-14, 0), size=(22, 22)),
                                                      image("#FFFFFF", "coin", False)]}]}
    if not active:
        o["active"] = False
    return o


def item_button(kind, fields):
    return {
        "name": kind + " Card",
        "components": [rect(size=(150, 170)), image("#2C3E55", "gun_card"), {"type": "Button"},
                       dict({"type": kind, "nameDisplay": "Name", "iconDisplay": "Icon",
                             "selectedFrame": "Selected Frame", "equippedIcon": "Equipped Icon",
                             "priceDisplay": "Price", "levelRequiredDisplay": "Level Text"}, **fields)],
        "children": [
            {"name": "Icon", "components": [rect((0.5, 1), pos=(0, -34), size=(136, 68), pivot=(0.5, 1)),
                                            image("#FFFFFF", raycast=False)]},
            {"name": "Name", "components": [rect((0.5, 1), pos=(0, -6), size=(146, 26), pivot=(0.5, 1)),
                                            text("GUN", 19, True)]},
            coin_price("Price", 22, active=False),
            {"name": "Level Text", "active": False,
             "components": [rect((0.5, 0), pos=(0, 8), size=(140, 26), pivot=(0.5, 0)), text("LEVEL 1", 19, True)]},
            {"name": "Selected Frame", "active": False,
             "components": [rect((0, 0), (1, 1), size=(8, 8)), image("#FFD23A", "gun_frame", False)]},
            {"name": "Equipped Icon", "active": False,
             "components": [rect((1, 0), pos=(-6, 6), size=(32, 32), pivot=(1, 0)), image("#FFFFFF", "skin_tick", False)]}]}


def section_tab(name, caption, x, active=True):
    o = {"name": name, "components": [rect((0.5, 1), pos=(x, -464), size=(160, 52), pivot=(0.5, 1)),
                                      image("#00FFFF", "button"), {"type": "Button"}],
         "children": [{"name": "Label", "components": [rect((0, 0), (1, 1), size=(0, 0)),
                                                        dict(text(caption, 24, True), color="#102030")]}]}
    if not active:
        o["active"] = False
    return o


def shop_panel():
    return {
        "name": "Gun Shop",
        "components": [rect((0, 0), (1, 1), size=(0, 0)), {"type": "ActivateOnStatePanel", "_state": "GunShop"}],
        "children": [
            {"name": "Backdrop", "components": [rect((0, 0), (1, 1), size=(0, 0)), image("#141C28FF")]},
            # The showcase camera's picture of the turning gun.
            {"name": "Showcase", "components": [rect((0.5, 1), pos=(0, -112), size=(520, 340), pivot=(0.5, 1)),
                                                {"type": "RawImage", "texture": "GunShowcase",
                                                 "raycastTarget": False}]},
            {"name": "Header", "components": [rect((0, 1), (1, 1), size=(0, 110), pivot=(0.5, 1)),
                                              image("#0E1624F0", raycast=False)],
             "children": [
                 {"name": "Title", "components": [rect((0, 0), (1, 1), size=(0, 0)), text("<b>GUNS</b>", 44)]},
                 {"name": "Close Button", "components": [
                     rect((0, 0.5), pos=(20, 0), size=(76, 76), pivot=(0, 0.5)), image("#5A6B80", "disc"),
                     {"type": "Button"}], "children": [label("X", 34)]},
                 {"name": "Cash", "components": [rect((1, 0.5), pos=(-20, 0), size=(150, 50), pivot=(1, 0.5)),
                                                 image("#00000060", "button", False)],
                  "children": [
                      {"name": "Coin", "components": [rect((0, 0.5), pos=(24, 0), size=(36, 36)),
                                                      image("#FFFFFF", "coin", False)]},
                      {"name": "Amount", "components": [rect((0, 0), (1, 1), pos=(18, 0), size=(-40, 0)),
                                                        text("0", 28, True), {"type": "CashDisplay"}]}]}]},
            # The equipped gun's magazine and its upgrade, on the showcase's lower edge.
            # The caption shows with the count (only for a gun the player owns).
            {"name": "Ammo Display", "active": False,
             "components": [rect((0, 1), pos=(30, -410), size=(200, 40), pivot=(0, 1)), text("6", 30, True)],
             "children": [{"name": "Ammo Caption",
                           "components": [rect((0, 1), pos=(0, 30), size=(200, 30), pivot=(0, 1)),
                                          text("ROUNDS", 18, True)]}]},
            {"name": "Upgrade Button", "active": False,
             "components": [rect((1, 1), pos=(-24, -384), size=(200, 76), pivot=(1, 1)), image("#2FB35A", "button"),
                            {"type": "Button"}],
             "children": [
                 {"name": "Caption", "components": [rect((0, 0.5), (1, 1), size=(0, 0)), text("+ AMMO", 24, True)]},
                 {"name": "Price", "components": [rect((0, 0), (1, 0.5), pos=(12, 0), size=(-24, 0)),
                                                  text("100", 24, True)],
                  "children": [{"name": "Coin", "components": [rect((0.5, 0.5), pos=(-46, 0), size=(22, 22)),
                                                               image("#FFFFFF", "coin", False)]}]},
                 {"name": "Free Offer", "active": False,
                  "components": [rect((0, 0), (1, 0.5), size=(0, 0)), text("<color=#FFE860>FREE!</color>", 26, True)]}]},
            section_tab("Guns Tab", "GUNS", -170, active=False),
            section_tab("Scopes Tab", "SCOPES", 0),
            section_tab("Silencer Tab", "SILENCER", 170),
            {"name": "Bottom Panel", "components": [rect((0, 0), (1, 0), size=(0, 370), pivot=(0.5, 0)),
                                                    image("#1B2533F4")],
             "children": [
                 {"name": "Item Grid", "components": [
                     rect((0, 1), (1, 1), size=(0, 370), pivot=(0.5, 1)),
                     {"type": "GridLayoutGroup", "cellSize": [150, 170], "spacing": [12, 12], "columns": 3,
                      "paddingTop": 12}]}]},
            {"name": "Buy Button", "active": False,
             "components": [rect((0.5, 0), pos=(0, 382), size=(240, 62), pivot=(0.5, 0))],
             "children": [
                 {"name": "Buy", "active": False,
                  "components": [rect((0, 0), (1, 1), size=(0, 0)), image("#F0A020", "button"), {"type": "Button"}],
                  "children": [label("BUY", 32)]},
                 {"name": "Equip", "active": False,
                  "components": [rect((0, 0), (1, 1), size=(0, 0)), image("#2FB35A", "button"), {"type": "Button"}],
                  "children": [label("EQUIP", 32)]}]}]}


def no_cash_popup():
    return {
        "name": "No Cash Popup",
        "components": [rect((0, 0), (1, 1), size=(0, 0)), image("#000000A0"), {"type": "NoCashPopup"}],
        "children": [{"name": "Window", "components": [
            rect(size=(420, 330)), image("#24344A", "button"),
            {"type": "ScaleTransition", "onOutFinished": [
                {"target": ".", "component": "NoCashPopup", "operation": "DestroyPopUp"}]}],
            "children": [
                {"name": "Title", "components": [rect((0.5, 1), pos=(0, -24), size=(400, 50), pivot=(0.5, 1)),
                                                 text("NOT ENOUGH COINS", 32, True)]},
                {"name": "Offer Text", "components": [rect((0.5, 1), pos=(0, -86), size=(380, 60), pivot=(0.5, 1)),
                                                      text("Take a bag of coins on the house?", 22)]},
                {"name": "Take Coins Button", "components": [
                    rect((0.5, 0), pos=(0, 100), size=(280, 80), pivot=(0.5, 0)), image("#F0A020", "button"),
                    {"type": "Button", "onClick": [
                        {"target": ".", "component": "NoCashPopup", "operation": "TakeCoins"}]}],
                 "children": [
                     {"name": "Coin", "components": [rect((0, 0.5), pos=(40, 0), size=(40, 40)),
                                                     image("#FFFFFF", "coin", False)]},
                     {"name": "Label", "components": [rect((0, 0), (1, 1), pos=(20, 0), size=(-40, 0)),
                                                      text("GET %d" % catalogue()["NoCashPopupReward"], 32, True)]}]},
                {"name": "Close Button", "components": [
                    rect((0.5, 0), pos=(0, 26), size=(200, 54), pivot=(0.5, 0)), image("#00000000"),
                    {"type": "Button", "onClick": [
                        {"target": ".", "component": "NoCashPopup", "operation": "CloseWindow"}]}],
                 "children": [label("No, thanks", 26, False)]}]}]}


def shop_button():
    return {
        "name": "Guns Button",
        "components": [rect((0, 1), pos=(20, -110), size=(76, 76), pivot=(0, 1)), image("#5A6B80", "disc"),
                       {"type": "Button"}],
        "children": [
            {"name": "Icon", "components": [rect(size=(54, 54)), image("#FFFFFF", "gun_shop_icon", False)]},
            {"name": "Alert Icon", "active": False,
             "components": [rect((1, 1), pos=(6, 6), size=(30, 30), pivot=(1, 1)), image("#FFFFFF", "skin_alert", False)]}]}


def main():
    dump("catalogue/gun_shop_data.json", catalogue())
    write_sprites()
    dump("templates/guns/shop_gun.json", item_button("ShopGun", {}))
    dump("templates/guns/shop_gun_attachment.json", item_button("ShopGunAttachment", {}))
    dump("templates/guns/shop_panel.json", shop_panel())
    dump("templates/guns/no_cash_popup.json", no_cash_popup())
    dump("templates/guns/shop_button.json", shop_button())


if __name__ == "__main__":
    main()
