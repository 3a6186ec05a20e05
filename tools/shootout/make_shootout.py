#!/usr/bin/env python3
"""Writes the first-person shootout content: the six first-person guns of the gun shop (arms,
gun models from primitives with their four scopes and silencer, camera, clips (idle, fire,
reload, drawing, putting away, running) and controller;
one template per GunType, templates/shootout/fps_<gun>.json), the gun shop's showcase of the
same models (templates/guns/showcase.json), the first-person ragdoll, the shootout enemy
(the plain enemy's body with a head collider, a rifle and its own clips), the round icon of the
ammunition widget and the gun materials.

Run from the repository root: python3 tools/shootout/make_shootout.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")


def write(rel, obj):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def mesh(name, shape, material, position, scale, rotation=None, children=None):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshFilter", "mesh": shape},
                        {"type": "MeshRenderer", "materials": [material]}]}
    if rotation is not None:
        o["rotation"] = rotation
    if children:
        o["children"] = children
    return o


def keys(*pairs):
    return [{"time": t, "value": v} for t, v in pairs]


MATERIALS = {
    "fps_gun_metal": {"shader": "lit", "color": "#33363B"},
    "fps_gun_grip": {"shader": "lit", "color": "#4A3426"},
    "fps_gun_sight": {"shader": "lit", "color": "#E0B030"},
    "fps_sleeve": {"shader": "lit", "color": "#2E3D59"},
    "fps_glove": {"shader": "lit", "color": "#1F1F1F"},
    "shootout_crate": {"shader": "lit", "color": "#9C7043"},
    "shootout_barrier": {"shader": "lit", "color": "#7A8088"},
    "fps_gun_steel": {"shader": "lit", "color": "#6B7078"},
    "fps_gun_gold": {"shader": "lit", "color": "#C9A23A"},
    "fps_gun_olive": {"shader": "lit", "color": "#4F5A3A"},
    "fps_gun_polymer": {"shader": "lit", "color": "#24272B"},
    "fps_scope_lens": {"shader": "lit", "color": "#3FA7D6"},
    "fps_scope_red": {"shader": "lit", "color": "#E03030"},
}

# ---- The first-person gun ----------------------------------------------------------------------

GUN_REST = [0.075, -0.11, 0.5]
# A gun's flash is a short hot spark at the muzzle; its shells a brass fleck thrown right.
FLASH = {"startColor": "#FFD966", "burstCount": 14, "lifetime": 0.07, "speed": 1.5, "size": 0.05,
         "gravity": 0, "spreadDegrees": 30}
SHELL = {"startColor": "#D9A640", "burstCount": 1, "lifetime": 0.5, "speed": 1.2, "size": 0.02,
         "gravity": 1, "spreadDegrees": 20}
ENEMY_FLASH = {"startColor": "#FFCC55", "burstCount": 12, "lifetime": 0.08, "speed": 2, "size": 0.1,
               "gravity": 0, "spreadDegrees": 25}
BLOOD = {"startColor": "#9E1010", "burstCount": 16, "lifetime": 0.6, "speed": 2.2, "size": 0.07,
         "gravity": 1, "spreadDegrees": 60}


# Longer guns sit smaller and further right, so they do not fill the view (nor, zoomed through a
# scope, the whole screen); their clips move them about that place.
LONG_GUN_REST = [0.065, -0.125, 0.55]
GUN_AWAY_TILT = [55, -10, 20]


def gun_clips(rest=GUN_REST, suffix=""):
    """The arms' clips and controller for a gun resting at `rest`; names end in `suffix`."""
    x, y, z = rest
    # Where the gun is put away: low, pulled in and tipped down out of the view.
    away = [x - 0.02, y - 0.3, z - 0.14]
    idle = {"name": "fps_gun_idle" + suffix, "length": 2.0, "loop": True, "tracks": [
        {"path": "Arms/Gun", "position": keys((0, [x, y, z]), (1, [x, y - 0.006, z]), (2, [x, y, z]))}]}
    fire = {"name": "fps_gun_fire" + suffix, "length": 0.18, "loop": False, "tracks": [
        {"path": "Arms/Gun", "position": keys((0, [x, y, z]), (0.04, [x, y + 0.015, z - 0.06]),
                                              (0.18, [x, y, z])),
         "rotation": keys((0, [0, 0, 0]), (0.04, [-14, 0, 0]), (0.18, [0, 0, 0]))}]}
    reload = {"name": "fps_gun_reload" + suffix, "length": 1.1, "loop": False, "tracks": [
        {"path": "Arms/Gun", "position": keys((0, [x, y, z]), (0.25, [x - 0.05, y - 0.12, z - 0.05]),
                                              (0.85, [x - 0.05, y - 0.12, z - 0.05]), (1.1, [x, y, z])),
         "rotation": keys((0, [0, 0, 0]), (0.25, [25, -20, 35]), (0.85, [25, -20, 35]), (1.1, [0, 0, 0]))},
        {"path": "Arms/Gun/Magazine", "position": keys((0, [0, -0.07, -0.05]), (0.35, [0, -0.07, -0.05]),
                                                       (0.5, [0, -0.3, -0.05]), (0.7, [0, -0.3, -0.05]),
                                                       (0.8, [0, -0.07, -0.05]))}]}
    # Drawn from below at the start of a shootout (held at its first frame while the arms wait on
    # the choice screen), put away for good at the bomb, carried low and bobbing on the run.
    unholster = {"name": "fps_gun_unholster" + suffix, "length": 0.35, "loop": False, "tracks": [
        {"path": "Arms/Gun", "position": keys((0, away), (0.25, [x, y + 0.01, z]), (0.35, [x, y, z])),
         "rotation": keys((0, GUN_AWAY_TILT), (0.25, [-4, 0, 0]), (0.35, [0, 0, 0]))}]}
    holster = {"name": "fps_gun_holster" + suffix, "length": 0.3, "loop": False, "tracks": [
        {"path": "Arms/Gun", "position": keys((0, [x, y, z]), (0.3, away)),
         "rotation": keys((0, [0, 0, 0]), (0.3, GUN_AWAY_TILT))}]}
    low = [x - 0.03, y - 0.07, z - 0.05]
    run = {"name": "fps_gun_run" + suffix, "length": 0.6, "loop": True, "tracks": [
        {"path": "Arms/Gun", "position": keys((0, low), (0.15, [low[0] - 0.012, low[1] - 0.02, low[2]]),
                                              (0.3, low), (0.45, [low[0] + 0.012, low[1] - 0.02, low[2]]),
                                              (0.6, low)),
         "rotation": keys((0, [18, -30, 12]), (0.15, [20, -28, 10]), (0.3, [18, -30, 12]),
                          (0.45, [20, -32, 14]), (0.6, [18, -30, 12]))}]}
    controller = {"name": "fps_gun_controller" + suffix,
                  "parameters": [{"name": "Run", "type": "bool", "default": False},
                                 {"name": "Holster", "type": "bool", "default": False}],
                  "layers": [{"name": "Base", "default_state": "Unholster", "states": [
                      {"name": "Idle", "clip": "fps_gun_idle" + suffix},
                      {"name": "Fire", "clip": "fps_gun_fire" + suffix},
                      {"name": "Reload Out Of Ammo", "clip": "fps_gun_reload" + suffix},
                      {"name": "Unholster", "clip": "fps_gun_unholster" + suffix},
                      {"name": "Holster", "clip": "fps_gun_holster" + suffix},
                      {"name": "Run", "clip": "fps_gun_run" + suffix}],
                      # Putting the gun away wins over running: the run ends with both set at once.
                      "any_state_transitions": [
                          {"to": "Holster", "conditions": [{"parameter": "Holster", "mode": "true"}],
                           "duration": 0.05},
                          {"to": "Run", "conditions": [{"parameter": "Run", "mode": "true"},
                                                       {"parameter": "Holster", "mode": "false"}],
                           "duration": 0.15}],
                      "transitions": [
                          {"from": "Fire", "to": "Idle", "exit_time": 1.0, "duration": 0.02},
                          {"from": "Reload Out Of Ammo", "to": "Idle", "exit_time": 1.0, "duration": 0.02},
                          {"from": "Unholster", "to": "Idle", "exit_time": 1.0, "duration": 0.02},
                          {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Run", "mode": "false"}],
                           "duration": 0.15},
                          {"from": "Holster", "to": "Unholster",
                           "conditions": [{"parameter": "Holster", "mode": "false"}], "duration": 0.02}]}]}
    return idle, fire, reload, unholster, holster, run, controller


def pistol_model():
    metal, grip, sight = "materials/fps_gun_metal", "materials/fps_gun_grip", "materials/fps_gun_sight"
    return {"name": "Gun", "position": GUN_REST, "scale": 0.55, "children": [
        mesh("Slide", "box", metal, [0, 0.02, 0.06], [0.05, 0.055, 0.26]),
        mesh("Barrel", "cylinder", metal, [0, 0.03, 0.2], [0.028, 0.04, 0.028], rotation=[90, 0, 0]),
        mesh("Front Sight", "box", sight, [0, 0.055, 0.17], [0.01, 0.015, 0.012]),
        mesh("Rear Sight L", "box", sight, [-0.014, 0.055, -0.05], [0.008, 0.015, 0.01]),
        mesh("Rear Sight R", "box", sight, [0.014, 0.055, -0.05], [0.008, 0.015, 0.01]),
        mesh("Grip", "box", grip, [0, -0.06, -0.04], [0.045, 0.13, 0.06], rotation=[-12, 0, 0]),
        mesh("Magazine", "box", metal, [0, -0.07, -0.05], [0.035, 0.11, 0.045], rotation=[-12, 0, 0]),
        mesh("Trigger Guard", "box", metal, [0, -0.025, 0.02], [0.012, 0.012, 0.06]),
        # The hand round the grip and the sleeve going back out of the picture.
        mesh("Hand", "box", "materials/fps_glove", [0.005, -0.06, -0.045], [0.07, 0.09, 0.085], rotation=[-12, 0, 0]),
        mesh("Thumb", "box", "materials/fps_glove", [-0.03, -0.005, -0.01], [0.02, 0.02, 0.07]),
        mesh("Wrist", "box", "materials/hero_skin", [0.01, -0.1, -0.11], [0.06, 0.06, 0.08], rotation=[-30, 0, 0]),
        mesh("Sleeve", "cylinder", "materials/fps_sleeve", [0.02, -0.17, -0.26], [0.1, 0.16, 0.1], rotation=[60, 0, 0]),
        {"name": "Muzzle", "position": [0, 0.03, 0.25], "components": [
            {"type": "ParticleSystem", "settings": FLASH}]},
        {"name": "Shells", "position": [0.03, 0.04, 0.02], "rotation": [0, 80, 0], "components": [
            {"type": "ParticleSystem", "settings": SHELL}]},
    ]}


def fps_pistol():
    return {"name": "FPS Pistol", "components": [
        {"type": "FPSPlayer", "weaponType": "PISTOL", "runningSpeed": 4, "distanceToBomb": 1.5,
         "cam": "Arms/Camera", "arms": "Arms", "rotationSpeed": 2.4,
         "minRotX": -55, "maxRotX": 55, "minRotY": -25, "maxRotY": 20,
         "introDelay": 0.4, "HPTreshold": 30, "HPBarBinkSpeed": 10,
         "ragdollPrefab": "templates/shootout/fps_ragdoll", "enemyLM": ["Enemy"],
         "gunRecoil": 4, "camShakeDuration": 0.12, "camShakeMagnitude": 0.03,
         "muzzleFlash": "Arms/Gun/Muzzle", "bulletIcon": "templates/ui/ammo_round",
         "impactMark": "templates/hero/bullet_hole", "finalBulletPrefab": "templates/hostage/final_bullet",
         "enableAutoFire": False,
         "destructibleForce": 6, "gunFireRate": 3, "useBurst": False, "burstCount": 1,
         "burstDelay": 0, "bulletShell": "Arms/Gun/Shells", "wallLM": ["Obstacle", "Ground"],
         "choiceCamFOV": 40, "FOVTweenSpeed": 2, "magazineSize": 6},
        {"type": "Animator", "controller": "animation/fps_gun_controller"}],
        "children": [{"name": "Arms", "position": [0, 0.25, 0], "children": [
            {"name": "Camera", "components": [
                {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.05,
                 "backgroundColor": [0.55, 0.7, 0.85, 1]},
                {"type": "FPSCamera"}, {"type": "CameraShaker"}]},
            pistol_model()]}]}


# ---- The gun shop's guns -----------------------------------------------------------------------
# Each gun is a "Gun" object whose children 0-3 are the scopes 1-4 and child 4 the silencer (all
# hidden until fitted), then its parts. Lengths in metres at the model's own scale; the muzzle
# sits at +z. The same model serves the first-person player and the shop's showcase.

METAL, GRIP, SIGHT = "materials/fps_gun_metal", "materials/fps_gun_grip", "materials/fps_gun_sight"
STEEL, GOLD, OLIVE = "materials/fps_gun_steel", "materials/fps_gun_gold", "materials/fps_gun_olive"
POLY, LENS, RED = "materials/fps_gun_polymer", "materials/fps_scope_lens", "materials/fps_scope_red"


def attachments(top, muzzle_z, bore_y):
    """Scopes 1-4 on the rail at height `top`, the silencer on the muzzle at `muzzle_z`."""
    def lens(z, r):
        return mesh("Lens", "cylinder", LENS, [0, 0, z], [r, 0.004, r], rotation=[90, 0, 0])
    scopes = [
        # 1: a red-dot sight, an open frame with a red dot.
        {"name": "Scope 1", "active": False, "position": [0, top, 0.02], "children": [
            mesh("Base", "box", METAL, [0, 0.008, 0], [0.03, 0.016, 0.05]),
            mesh("Frame", "box", METAL, [0, 0.035, 0.015], [0.034, 0.04, 0.006]),
            dict(lens(0.018, 0.013), name="Lens", position=[0, 0.035, 0.018]),
            mesh("Dot", "sphere", RED, [0, 0.035, 0.022], [0.006, 0.006, 0.006])]},
        # 2: a short tube sight.
        {"name": "Scope 2", "active": False, "position": [0, top, 0.0], "children": [
            mesh("Mount", "box", METAL, [0, 0.01, 0], [0.02, 0.02, 0.06]),
            mesh("Tube", "cylinder", POLY, [0, 0.035, 0], [0.032, 0.05, 0.032], rotation=[90, 0, 0]),
            dict(lens(0.051, 0.014), position=[0, 0.035, 0.051])]},
        # 3: a holographic box sight.
        {"name": "Scope 3", "active": False, "position": [0, top, 0.0], "children": [
            mesh("Housing", "box", OLIVE, [0, 0.02, -0.01], [0.04, 0.03, 0.05]),
            mesh("Hood", "box", OLIVE, [0, 0.05, 0.01], [0.04, 0.03, 0.01]),
            dict(lens(0.012, 0.015), position=[0, 0.045, 0.012])]},
        # 4: a long telescopic sight with two rings.
        {"name": "Scope 4", "active": False, "position": [0, top, 0.0], "children": [
            mesh("Ring F", "box", METAL, [0, 0.012, 0.05], [0.016, 0.024, 0.014]),
            mesh("Ring B", "box", METAL, [0, 0.012, -0.05], [0.016, 0.024, 0.014]),
            mesh("Tube", "cylinder", POLY, [0, 0.04, 0], [0.03, 0.11, 0.03], rotation=[90, 0, 0]),
            mesh("Bell", "cylinder", POLY, [0, 0.04, 0.1], [0.042, 0.03, 0.042], rotation=[90, 0, 0]),
            dict(lens(0.116, 0.019), position=[0, 0.04, 0.116])]},
    ]
    silencer = {"name": "Silencer", "active": False, "position": [0, bore_y, muzzle_z], "children": [
        mesh("Can", "cylinder", POLY, [0, 0, 0.09], [0.04, 0.09, 0.04], rotation=[90, 0, 0]),
        mesh("Cap", "cylinder", METAL, [0, 0, 0.18], [0.042, 0.008, 0.042], rotation=[90, 0, 0])]}
    return scopes + [silencer]


def hand_parts(grip_z):
    glove, skin, sleeve = "materials/fps_glove", "materials/hero_skin", "materials/fps_sleeve"
    return [mesh("Hand", "box", glove, [0.005, -0.06, grip_z - 0.005], [0.07, 0.09, 0.085], rotation=[-12, 0, 0]),
            mesh("Thumb", "box", glove, [-0.03, -0.005, grip_z + 0.03], [0.02, 0.02, 0.07]),
            mesh("Wrist", "box", skin, [0.01, -0.1, grip_z - 0.07], [0.06, 0.06, 0.08], rotation=[-30, 0, 0]),
            mesh("Sleeve", "cylinder", sleeve, [0.02, -0.17, grip_z - 0.22], [0.1, 0.16, 0.1], rotation=[60, 0, 0])]


def effects(muzzle_z, bore_y):
    return [{"name": "Muzzle", "position": [0, bore_y, muzzle_z + 0.01], "components": [
                {"type": "ParticleSystem", "settings": FLASH}]},
            {"name": "Shells", "position": [0.03, bore_y + 0.01, 0.02], "rotation": [0, 80, 0], "components": [
                {"type": "ParticleSystem", "settings": SHELL}]}]


def pistol_parts(slide, grip, long_barrel):
    z = 0.25 if long_barrel else 0.2
    return [
        mesh("Slide", "box", slide, [0, 0.02, 0.06 + (0.03 if long_barrel else 0)], [0.05, 0.055, 0.26 + (0.06 if long_barrel else 0)]),
        mesh("Barrel", "cylinder", METAL, [0, 0.03, z], [0.028, 0.04, 0.028], rotation=[90, 0, 0]),
        mesh("Front Sight", "box", SIGHT, [0, 0.055, z - 0.03], [0.01, 0.015, 0.012]),
        mesh("Rear Sight L", "box", SIGHT, [-0.014, 0.055, -0.05], [0.008, 0.015, 0.01]),
        mesh("Rear Sight R", "box", SIGHT, [0.014, 0.055, -0.05], [0.008, 0.015, 0.01]),
        mesh("Grip", "box", grip, [0, -0.06, -0.04], [0.045, 0.13, 0.06], rotation=[-12, 0, 0]),
        mesh("Magazine", "box", METAL, [0, -0.07, -0.05], [0.035, 0.11, 0.045], rotation=[-12, 0, 0]),
        mesh("Trigger Guard", "box", METAL, [0, -0.025, 0.02], [0.012, 0.012, 0.06])], z + 0.04, 0.03, 0.05


def smg_parts(body, stock_mat, drum):
    parts = [
        mesh("Receiver", "box", body, [0, 0.02, 0.05], [0.055, 0.07, 0.3]),
        mesh("Barrel", "cylinder", METAL, [0, 0.03, 0.24], [0.026, 0.06, 0.026], rotation=[90, 0, 0]),
        mesh("Rail", "box", METAL, [0, 0.062, 0.05], [0.03, 0.012, 0.2]),
        mesh("Front Sight", "box", SIGHT, [0, 0.075, 0.18], [0.01, 0.02, 0.012]),
        mesh("Grip", "box", GRIP, [0, -0.06, -0.04], [0.045, 0.12, 0.055], rotation=[-14, 0, 0]),
        mesh("Stock", "box", stock_mat, [0, 0.0, -0.2], [0.04, 0.06, 0.12])]
    if drum:
        parts.append(mesh("Magazine", "cylinder", METAL, [0, -0.07, 0.07], [0.11, 0.04, 0.11], rotation=[0, 0, 90]))
    else:
        parts.append(mesh("Magazine", "box", METAL, [0, -0.1, 0.07], [0.035, 0.17, 0.05], rotation=[8, 0, 0]))
    return parts, 0.3, 0.03, 0.068


def rifle_parts(body, furniture, bullpup):
    parts = [
        mesh("Receiver", "box", body, [0, 0.02, 0.08], [0.06, 0.08, 0.42]),
        mesh("Handguard", "box", furniture, [0, 0.015, 0.33], [0.065, 0.07, 0.2]),
        mesh("Barrel", "cylinder", METAL, [0, 0.03, 0.5], [0.024, 0.09, 0.024], rotation=[90, 0, 0]),
        mesh("Rail", "box", METAL, [0, 0.068, 0.1], [0.03, 0.012, 0.3]),
        mesh("Front Post", "box", SIGHT, [0, 0.07, 0.42], [0.01, 0.04, 0.012]),
        mesh("Grip", "box", GRIP, [0, -0.06, -0.04], [0.045, 0.12, 0.055], rotation=[-14, 0, 0]),
        mesh("Stock", "box", furniture, [0, -0.01, -0.26], [0.05, 0.1, 0.2]),
        mesh("Magazine", "box", METAL, [0, -0.1, 0.12 if not bullpup else -0.15], [0.04, 0.16, 0.07],
             rotation=[14, 0, 0])]
    if bullpup:
        parts.append(mesh("Carry Handle", "box", body, [0, 0.1, 0.05], [0.03, 0.03, 0.22]))
    return parts, 0.59, 0.03, 0.074


# type value, file name, weapon kind, FPSPlayer firing settings, the gun's parts
GUNS = [
    (0, "pistol_1", "PISTOL", {"enableAutoFire": False, "gunFireRate": 3, "useBurst": False, "burstCount": 1,
                               "burstDelay": 0, "gunRecoil": 4}, lambda: pistol_parts(METAL, GRIP, False)),
    (1, "pistol_2", "PISTOL", {"enableAutoFire": False, "gunFireRate": 2.5, "useBurst": False, "burstCount": 1,
                               "burstDelay": 0, "gunRecoil": 6}, lambda: pistol_parts(GOLD, POLY, True)),
    (2, "smg_1", "SMG", {"enableAutoFire": True, "gunFireRate": 9, "useBurst": False, "burstCount": 1,
                         "burstDelay": 0, "gunRecoil": 1.5}, lambda: smg_parts(POLY, POLY, False)),
    (3, "smg_2", "SMG", {"enableAutoFire": False, "gunFireRate": 12, "useBurst": True, "burstCount": 3,
                         "burstDelay": 0.35, "gunRecoil": 1.5}, lambda: smg_parts(STEEL, OLIVE, True)),
    (4, "rifle_1", "ASSAULT_RIFLE", {"enableAutoFire": True, "gunFireRate": 7, "useBurst": False, "burstCount": 1,
                                     "burstDelay": 0, "gunRecoil": 2.5}, lambda: rifle_parts(POLY, OLIVE, False)),
    (5, "rifle_2", "ASSAULT_RIFLE", {"enableAutoFire": False, "gunFireRate": 10, "useBurst": True, "burstCount": 3,
                                     "burstDelay": 0.4, "gunRecoil": 2}, lambda: rifle_parts(STEEL, GRIP, True)),
]
# The first-person camera's field of view through scopes 1-4 (60 without one).
SCOPE_FOVS = [52, 46, 42, 32]


def gun_model(kind_parts, with_hand=True, name="Gun"):
    parts, muzzle_z, bore_y, top = kind_parts()
    children = attachments(top, muzzle_z, bore_y) + parts
    if with_hand:
        children += hand_parts(-0.04) + effects(muzzle_z + (0.0), bore_y)
    return {"name": name, "position": GUN_REST, "scale": 0.55, "children": children}


def fps_gun(type_value, file, kind, firing, parts):
    model = gun_model(parts)
    long_gun = kind != "PISTOL"
    if long_gun:
        model.update({"scale": 0.4 if kind == "SMG" else 0.34, "position": LONG_GUN_REST})
    fields = {"type": "FPSPlayer", "weaponType": kind, "runningSpeed": 4, "distanceToBomb": 1.5,
              "cam": "Arms/Camera", "arms": "Arms", "rotationSpeed": 2.4,
              "minRotX": -55, "maxRotX": 55, "minRotY": -25, "maxRotY": 20,
              "introDelay": 0.4, "HPTreshold": 30, "HPBarBinkSpeed": 10,
              "ragdollPrefab": "templates/shootout/fps_ragdoll", "enemyLM": ["Enemy"],
              "camShakeDuration": 0.12, "camShakeMagnitude": 0.03,
              "muzzleFlash": "Arms/Gun/Muzzle", "bulletIcon": "templates/ui/ammo_round",
              "impactMark": "templates/hero/bullet_hole", "destructibleForce": 6,
              "finalBulletPrefab": "templates/hostage/final_bullet",
              "bulletShell": "Arms/Gun/Shells", "wallLM": ["Obstacle", "Ground"],
              "choiceCamFOV": 40, "FOVTweenSpeed": 2, "magazineSize": 6,
              "scopes": ["Arms/Gun/Scope %d" % k for k in range(1, 5)],
              "scopeRenderMeshes": ["Arms/Gun/Scope %d/Lens" % k for k in range(1, 5)],
              "silencer": "Arms/Gun/Silencer", "scopeFOVs": SCOPE_FOVS}
    fields.update(firing)
    return {"name": "FPS " + file.replace("_", " ").title(), "components": [
        fields, {"type": "Animator",
                 "controller": "animation/fps_gun_controller" + ("_long" if long_gun else "")}],
        "children": [{"name": "Arms", "position": [0, 0.25, 0], "children": [
            {"name": "Camera", "components": [
                {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.05,
                 "backgroundColor": [0.55, 0.7, 0.85, 1]},
                {"type": "FPSCamera"}, {"type": "CameraShaker"}]},
            model]}]}


def showcase():
    """The gun shop's turntable: child t is gun type t, laid on its side facing the camera."""
    children = []
    for type_value, file, _, _, parts in GUNS:
        m = gun_model(parts, with_hand=False, name=file)
        m.update({"position": [0, 0, 0], "rotation": [0, -90, 0], "scale": 2.2, "active": False})
        children.append(m)
    return {"name": "Gun Showcase", "position": [60, -60, 0],
            "components": [{"type": "Rotator", "rotation": [0, 22, 0]}],
            "children": children + [
                mesh("Plinth", "cylinder", "materials/skin_pedestal", [0, -0.35, 0], [1.4, 0.04, 1.4])]}


def fps_ragdoll():
    # The hero falls back as one body; the camera stays where the eyes were and drifts back so
    # the fall stays in the picture.
    return {"name": "FPS Ragdoll", "components": [
        {"type": "FPSPlayerRagdoll", "forcePoint": "Body", "force": 3, "weapons": ["Body/Pistol"],
         "cam": "Camera", "slowMoTimeScale": 0.25, "slowMoDuration": 1.4, "camTweenSpeed": 1.5},
        {"type": "TimedDestroy", "delay": 10}],
        "children": [
            {"name": "Camera", "position": [0, 2.7, -3.2], "rotation": [24, 0, 0], "components": [
                {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.05}]},
            # Leaning back a little, so the push and gravity topple him rather than slide him.
            {"name": "Body", "position": [0, 1.0, 0], "rotation": [-12, 0, 0], "components": [
                {"type": "Rigidbody", "mass": 60}, {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8}],
             "children": [
                 mesh("Torso", "capsule", "materials/hero_suit", [0, 0.1, 0], [0.5, 0.55, 0.3]),
                 mesh("Head", "sphere", "materials/hero_skin", [0, 0.75, 0], [0.32, 0.32, 0.32]),
                 dict(pistol_model(), name="Pistol", position=[0.3, 0.1, 0.3], active=False)]}]}


# ---- The shootout enemy ------------------------------------------------------------------------

def enemy_clips():
    def hit(name, lean, twist):
        return {"name": name, "length": 0.5, "loop": False, "tracks": [
            {"path": "Model/Hips", "position": keys((0, [0, 0.95, 0]), (0.1, [0, 0.93, -0.08]), (0.5, [0, 0.95, 0])),
             "rotation": keys((0, [0, 0, 0]), (0.1, [-lean, twist, 0]), (0.5, [0, 0, 0]))},
            {"path": "Model/Hips/Arm R", "rotation": keys((0, [-80, 0, 0]), (0.1, [-40, 0, 20]), (0.5, [-80, 0, 0]))},
            {"path": "Model/Hips/Arm L", "rotation": keys((0, [-75, 25, 0]), (0.1, [-30, 0, -25]), (0.5, [-75, 25, 0]))}]}
    # Bursting in through a door: a kick, then three running steps forward out of the doorway;
    # the body follows the skeleton's root when the clip ends (AnimComplete).
    breach = {"name": "shootout_enemy_breach", "length": 1.0, "loop": False, "tracks": [
        {"path": "Model/Hips", "position": keys((0, [0, 0.95, 0]), (0.25, [0, 0.95, 0.1]), (0.4, [0, 0.9, 0.5]),
                                                (0.6, [0, 0.95, 1.1]), (0.8, [0, 0.9, 1.7]), (1.0, [0, 0.95, 2.2]))},
        {"path": "Model/Hips/Leg R", "rotation": keys((0, [0, 0, 0]), (0.12, [-80, 0, 0]), (0.25, [0, 0, 0]),
                                                      (0.45, [-35, 0, 0]), (0.65, [30, 0, 0]), (0.85, [-35, 0, 0]),
                                                      (1.0, [0, 0, 0]))},
        {"path": "Model/Hips/Leg L", "rotation": keys((0, [0, 0, 0]), (0.45, [30, 0, 0]), (0.65, [-35, 0, 0]),
                                                      (0.85, [30, 0, 0]), (1.0, [0, 0, 0]))},
        {"path": "Model/Hips/Arm R", "rotation": keys((0, [-80, 0, 0]), (1.0, [-80, 0, 0]))}],
        "events": [{"time": 0.12, "operation": "PlayDoorKickSFX"}, {"time": 1.0, "operation": "AnimComplete"}]}
    electrocuted = {"name": "shootout_enemy_electrocuted", "length": 0.3, "loop": True, "tracks": [
        {"path": "Model/Hips", "rotation": keys((0, [0, 0, -4]), (0.15, [0, 0, 4]), (0.3, [0, 0, -4]))}]}
    controller = {"name": "shootout_enemy_controller",
                  "parameters": [{"name": "Moving", "type": "bool", "default": False},
                                 {"name": "Crouching", "type": "bool", "default": False},
                                 {"name": "UsingPistol", "type": "bool", "default": False}],
                  "layers": [{"name": "Base", "default_state": "Idle", "states": [
                      {"name": "Idle", "clip": "enemy_idle"},
                      {"name": "Aim", "clip": "enemy_aim"},
                      {"name": "Run", "clip": "enemy_run"},
                      {"name": "Hit Reaction 1", "clip": "shootout_enemy_hit_1"},
                      {"name": "Hit Reaction 2", "clip": "shootout_enemy_hit_2"},
                      {"name": "Moving Hit Reaction", "clip": "shootout_enemy_hit_1"},
                      {"name": "Electrocuted", "clip": "shootout_enemy_electrocuted"},
                      {"name": "Breach", "clip": "shootout_enemy_breach"}],
                      "transitions": [
                          {"from": "Hit Reaction 1", "to": "Aim", "exit_time": 1.0, "duration": 0.05},
                          {"from": "Hit Reaction 2", "to": "Aim", "exit_time": 1.0, "duration": 0.05},
                          {"from": "Moving Hit Reaction", "to": "Run", "exit_time": 1.0, "duration": 0.05}]}]}
    return [hit("shootout_enemy_hit_1", 22, 12), hit("shootout_enemy_hit_2", 18, -15), electrocuted,
            breach, controller]


def shootout_enemy():
    with open(os.path.join(ROOT, "templates", "enemies", "enemy.json")) as f:
        t = json.load(f)
    t["name"] = "Shootout Enemy"
    t["components"] = [
        {"type": "ShootoutEnemy", "maxHP": 2, "movementSpeed": 3.2, "rotationSpeed": 4,
         "maxAnimDelay": 0.6, "minWaypointDelay": 0.2, "maxWaypointDelay": 0.6,
         "muzzleFlash": "Model/Hips/Arm R/Rifle/Muzzle", "weaponFireRate": 0.8,
         "flashDuration": 0.08, "whiteMat": "materials/enemy_white",
         "fixedBloodParticles": "templates/shootout/blood_hit", "sunglasses": "Model/Hips/Head/Sunglasses",
         "AimTarget": "Model/Hips/Body", "HeadshotText": "HEADSHOT!", "force": 14,
         "forcePoint": "Model/Hips", "destructibleDamage": 3, "customGravity": -20,
         "bloodParticles": "Model/Hips/Blood"},
        # The body collider stops below the head, so a shot at the head meets the head.
        {"type": "CapsuleCollider", "center": [0, 0.8, 0], "radius": 0.35, "height": 1.6},
        {"type": "Animator", "controller": "animation/shootout_enemy_controller"}]
    hips = t["children"][0]["children"][0]
    # Every collider of the body is on the enemy layer, so the crosshair turns red over any of it.
    hips["layer"] = "Enemy"
    hips["components"] = [{"type": "Rigidbody", "mass": 6, "isKinematic": True},
                          {"type": "CustomGravity"}, {"type": "RagdollPart"},
                          {"type": "BoxCollider", "center": [0, -0.1, 0], "size": [0.45, 1.7, 0.3]}]
    head = next(ch for ch in hips["children"] if ch["name"] == "Head")
    head["layer"] = "Enemy"
    head.setdefault("components", []).extend([
        {"type": "SphereCollider", "radius": 0.55}, {"type": "EnemyHead", "enemy": "."}])
    arm = next(ch for ch in hips["children"] if ch["name"] == "Arm R")
    arm.setdefault("children", []).append({"name": "Rifle", "position": [0, -0.5, 0.1], "children": [
        mesh("Rifle Mesh", "box", "materials/hero_gun", [0, -0.1, 0], [0.07, 0.7, 0.12]),
        {"name": "Muzzle", "position": [0, -0.48, 0], "rotation": [90, 0, 0],
         "components": [{"type": "ParticleSystem", "settings": ENEMY_FLASH}]}]})
    hips["children"].append({"name": "Blood", "active": False, "position": [0, 0.3, 0],
                             "components": [{"type": "ParticleSystem", "playOnAwake": True,
                                             "settings": BLOOD}]})
    t["children"] = [c for c in t["children"] if c.get("name") != "Alert Icon"]
    return t


def door_clips():
    # A door kicked open: the panel swings on its hinge.
    swing = {"name": "shootout_door_swing", "length": 0.35, "loop": False, "tracks": [
        {"path": "Hinge", "rotation": keys((0, [0, 0, 0]), (0.15, [0, -70, 0]), (0.35, [0, -105, 0]))}]}
    controller = {"name": "shootout_door_controller", "parameters": [], "layers": [
        {"name": "Base", "default_state": "Open", "states": [{"name": "Open", "clip": "shootout_door_swing"}],
         "transitions": []}]}
    return swing, controller


def door():
    # The panel hangs from a hinge at its left edge; the spawner switches its animator on.
    return {"name": "Door", "components": [{"type": "Animator", "controller": "animation/shootout_door_controller",
                                             "enabled": False}],
            "children": [{"name": "Hinge", "position": [-0.75, 0, 0], "children": [
                mesh("Panel", "box", "materials/shootout_crate", [0.75, 1.1, 0], [1.5, 2.2, 0.1]),
                mesh("Handle", "box", "materials/fps_gun_sight", [1.3, 1.05, -0.08], [0.12, 0.04, 0.04])]}]}


def ammo_round():
    return {"name": "Round", "components": [
        {"type": "RectTransform", "sizeDelta": [14, 34]},
        {"type": "Image", "sprite": "ammo_round", "raycastTarget": False}]}


def main():
    for name, m in MATERIALS.items():
        write("materials/%s.json" % name, m)
    for clip in gun_clips() + gun_clips(LONG_GUN_REST, "_long"):
        write("animation/%s.json" % clip["name"], clip)
    for clip in enemy_clips() + list(door_clips()):
        write("animation/%s.json" % clip["name"], clip)
    write("templates/shootout/door.json", door())
    write("templates/shootout/fps_pistol.json", fps_pistol())
    for gun in GUNS:
        write("templates/shootout/fps_%s.json" % gun[1], fps_gun(*gun))
    write("templates/guns/showcase.json", showcase())
    write("templates/shootout/fps_ragdoll.json", fps_ragdoll())
    write("templates/shootout/shootout_enemy.json", shootout_enemy())
    write("templates/ui/ammo_round.json", ammo_round())
    write("templates/shootout/blood_hit.json", {"name": "Blood Hit", "components": [
        {"type": "ParticleSystem", "playOnAwake": True, "settings": BLOOD},
        {"type": "TimedDestroy", "delay": 1.0}]})


if __name__ == "__main__":
    main()
