#!/usr/bin/env python3
"""Writes the execution templates, their animation clips and controllers, and the execution
catalogue (data/catalogue/execution_unlock_data.json).

Each execution is a small scene: the hero's double and an enemy's double facing each other,
each with its own controller whose one state plays the execution's clip, a round stage under
them and the execution's camera. One line per execution below: name, showcase turn, the hero's
move and how the enemy falls. Run from the repository root: python3 tools/executions/make_executions.py
"""
import copy
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "data")

STARTING_UNLOCKED = 3
RANKS = 8

# name, YRotation, hero move, enemy fall, length in seconds (exact in binary, as clips keep it),
# then flags: "freeze" (a freeze-frame at the hit), "extras" (two combo enemies of the template
# that the double shoots down), "special" (two victims: the template of a group's special
# execution, with a "Middle Point" for the camera).
EXECUTIONS = [
    ("double_tap", 90, "shoot", "back", 1.25, "freeze"),
    ("knee_strike", -90, "knee", "fold", 1.25),
    ("pistol_whip", 70, "whip", "side", 1.25),
    ("spin_kick", -70, "spin", "back", 1.5, "freeze"),
    ("elbow_drop", 110, "elbow", "fold", 1.375),
    ("leg_sweep", -110, "sweep", "up", 1.5, "freeze"),
    ("close_burst", 90, "burst", "back", 1.625),
    ("shoulder_charge", -90, "charge", "side", 1.375),
    ("crossfire", 60, "shoot", "back", 1.75, "extras"),
    ("double_take", -60, "special", "back", 1.5, "special", "freeze"),
]


def key(t, v):
    return {"time": round(t, 3), "value": v}


def hero_tracks(move, length):
    hit = length * 0.45
    arm_r = [key(0, [0, 0, 0]), key(hit * 0.6, [-80, 0, 0]), key(hit, [-90, 0, 0]), key(length, [-20, 0, 0])]
    arm_l = [key(0, [0, 0, 0]), key(length, [0, 0, 0])]
    hips_pos = [key(0, [0, 0.95, 0]), key(length, [0, 0.95, 0])]
    hips_rot = [key(0, [0, 0, 0]), key(length, [0, 0, 0])]
    leg_r = [key(0, [0, 0, 0]), key(length, [0, 0, 0])]
    if move == "shoot":
        arm_r = [key(0, [0, 0, 0]), key(hit * 0.5, [-90, 0, 0]), key(hit, [-100, 0, 0]), key(hit + 0.15, [-90, 0, 0]),
                 key(length, [-90, 0, 0])]
    elif move == "burst":
        arm_r = [key(0, [0, 0, 0]), key(0.3, [-90, 0, 0])]
        t = 0.35
        while t < length - 0.2:
            arm_r += [key(t, [-100, 0, 0]), key(t + 0.08, [-90, 0, 0])]
            t += 0.2
        arm_r.append(key(length, [-90, 0, 0]))
        arm_l = [key(0, [0, 0, 0]), key(0.3, [-80, 0, 20]), key(length, [-80, 0, 20])]
    elif move == "knee":
        leg_r = [key(0, [0, 0, 0]), key(hit, [-95, 0, 0]), key(length, [0, 0, 0])]
        hips_pos = [key(0, [0, 0.95, 0]), key(hit, [0, 1.05, 0.3]), key(length, [0, 0.95, 0.3])]
    elif move == "whip":
        arm_r = [key(0, [0, 0, 0]), key(hit * 0.6, [-150, 0, -30]), key(hit, [-40, 0, 20]), key(length, [0, 0, 0])]
        hips_rot = [key(0, [0, 0, 0]), key(hit, [0, 25, 0]), key(length, [0, 0, 0])]
    elif move == "spin":
        hips_rot = [key(0, [0, 0, 0]), key(hit * 0.5, [0, 180, 0]), key(hit, [0, 360, 0]), key(length, [0, 360, 0])]
        leg_r = [key(0, [0, 0, 0]), key(hit * 0.5, [-70, 0, 0]), key(hit, [-90, 0, 0]), key(length, [0, 0, 0])]
    elif move == "elbow":
        arm_r = [key(0, [0, 0, 0]), key(hit * 0.6, [-170, 0, 0]), key(hit, [-60, 0, 0]), key(length, [0, 0, 0])]
        hips_pos = [key(0, [0, 0.95, 0]), key(hit * 0.6, [0, 1.3, 0.2]), key(hit, [0, 0.8, 0.5]), key(length, [0, 0.95, 0.5])]
    elif move == "sweep":
        hips_pos = [key(0, [0, 0.95, 0]), key(hit * 0.6, [0, 0.55, 0.2]), key(hit, [0, 0.55, 0.3]), key(length, [0, 0.95, 0.3])]
        leg_r = [key(0, [0, 0, 0]), key(hit * 0.6, [-60, 0, 60]), key(hit, [-80, 0, -40]), key(length, [0, 0, 0])]
    elif move == "special":
        # Both pistols up: the left one fires first, then the right one.
        arm_l = [key(0, [0, 0, 0]), key(hit * 0.6, [-90, 0, 10]), key(hit, [-100, 0, 10]),
                 key(hit + 0.1, [-90, 0, 10]), key(length, [-90, 0, 10])]
        arm_r = [key(0, [0, 0, 0]), key(hit * 0.6, [-90, 0, -10]), key(hit + 0.2, [-100, 0, -10]),
                 key(hit + 0.3, [-90, 0, -10]), key(length, [-90, 0, -10])]
    elif move == "charge":
        hips_pos = [key(0, [0, 0.95, -0.4]), key(hit, [0, 0.95, 0.4]), key(length, [0, 0.95, 0.4])]
        hips_rot = [key(0, [0, 0, 0]), key(hit * 0.8, [20, -30, 0]), key(length, [0, 0, 0])]
        arm_l = [key(0, [0, 0, 0]), key(hit, [-40, 0, 40]), key(length, [0, 0, 0])]
    return [
        {"path": "Model/Hips", "position": hips_pos, "rotation": hips_rot},
        {"path": "Model/Hips/Arm R", "rotation": arm_r},
        {"path": "Model/Hips/Arm L", "rotation": arm_l},
        {"path": "Model/Hips/Leg R", "rotation": leg_r},
    ]


def enemy_tracks(fall, length, delay=0.0):
    hit = length * 0.45 + delay
    down = min(length, hit + 0.45)
    rest = {"back": ([0, 0.25, -0.9], [-85, 0, 0]), "fold": ([0, 0.3, -0.3], [70, 0, 0]),
            "side": ([0.7, 0.25, -0.2], [0, 0, -85]), "up": ([0, 0.25, -0.6], [-90, 0, 20])}[fall]
    pos, rot = rest
    mid_pos = [p * 0.4 + (0.95 * 0.6 if i == 1 else 0) for i, p in enumerate(pos)]
    if fall == "up":
        mid_pos = [0, 1.5, -0.3]
    return [
        {"path": "Model/Hips",
         "position": [key(0, [0, 0.95, 0]), key(hit, [0, 0.95, 0]), key(hit + 0.2, mid_pos), key(down, pos),
                      key(length, pos)],
         "rotation": [key(0, [0, 0, 0]), key(hit, [0, 0, 0]), key(down, rot), key(length, rot)]},
        {"path": "Model/Hips/Arm L",
         "rotation": [key(0, [0, 0, 0]), key(hit, [0, 0, 0]), key(down, [-120, 0, -30]), key(length, [-120, 0, -30])]},
        {"path": "Model/Hips/Arm R",
         "rotation": [key(0, [0, 0, 0]), key(hit, [0, 0, 0]), key(down, [-110, 0, 30]), key(length, [-110, 0, 30])]},
    ]


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def controller(name, clip):
    return {"name": name, "parameters": [],
            "layers": [{"name": "Base", "default_state": "Execution",
                        "states": [{"name": "Execution", "clip": clip}], "transitions": []}]}


# Particle looks of the execution effects (ParticleSystem "settings").
MUZZLE = {"startColor": "#FFD966FF", "burstCount": 16, "lifetime": 0.09, "speed": 6, "size": 0.18,
          "gravity": 0, "spreadDegrees": 22}
SHELL = {"startColor": "#E0B040FF", "burstCount": 1, "lifetime": 0.6, "speed": 2.2, "size": 0.06,
         "gravity": 1, "spreadDegrees": 30, "fadeOut": False}
BLOOD = {"startColor": "#9A0A10FF", "burstCount": 30, "lifetime": 0.75, "speed": 2.6, "size": 0.11,
         "gravity": 0.8, "spreadDegrees": 70}


def fx(name, position, settings, rotation=None):
    o = {"name": name, "position": position,
         "components": [{"type": "ParticleSystem", "settings": settings}]}
    if rotation:
        o["rotation"] = rotation
    return o


def find(node, name):
    return next(c for c in node["children"] if c.get("name") == name)


def hero_model():
    # The runner's body with a pistol in each hand: muzzle flashes at the barrels, shells
    # thrown to the side.
    with open(os.path.join(ROOT, "templates", "hero", "model.json")) as f:
        model = json.load(f)
    hips = find(model, "Hips")
    gun_r = find(find(hips, "Arm R"), "Gun")
    muzzle = find(gun_r, "Muzzle")
    muzzle["components"] = [{"type": "ParticleSystem", "settings": MUZZLE}]
    gun_r["children"].append(fx("Shell", [0.1, 0.1, 0], SHELL, [0, 90, 0]))
    gun_l = copy.deepcopy(gun_r)
    gun_l["children"][-1]["rotation"] = [0, -90, 0]
    gun_l["children"][-1]["position"] = [-0.1, 0.1, 0]
    find(hips, "Arm L").setdefault("children", []).append(gun_l)
    return model


def victim_model(enemy_model):
    # The enemy's body with five wounds that bleed out of its back.
    model = copy.deepcopy(enemy_model)
    hips = find(model, "Hips")
    for i, at in enumerate([[0, 0.45, 0], [0.12, 0.55, 0], [-0.12, 0.3, 0], [0, 0.95, 0], [0.1, 0.2, 0]]):
        hips["children"].append(fx("Blood %d" % (i + 1), at, BLOOD, [0, 180, 0]))
    return model


HERO = "Hero Double"


def hero_events(move, length, freeze, extras, special):
    hit = length * 0.45
    ev = [("ZoomIn", 0.05)]
    if move in ("shoot", "burst"):
        t = hit if move == "shoot" else 0.35
        while t < length - 0.2:
            ev.append(("PlayMuzzleFlashR", t))
            if move == "burst":
                ev.append(("PlayMuzzleFlashL", t + 0.1))
            t += 0.2 if move == "burst" else 0.15
            if move == "shoot" and len([e for e in ev if e[0] == "PlayMuzzleFlashR"]) == 2:
                break
    elif special:
        ev += [("PlayMuzzleFlashL", hit), ("PlayMuzzleFlashR", hit + 0.2)]
    else:
        ev += [("PlayKick", hit), ("PlayMuzzleFlashR", min(length - 0.25, hit + 0.35))]
    if freeze:
        ev += [("TriggerFreezeCamera", hit - 0.05), ("StopFreezeCamera", hit + 0.2)]
    if extras:
        ev += [("PlayMuzzleFlashL", length * 0.7), ("KillEnemy1", length * 0.7),
               ("PlayMuzzleFlashR", length * 0.82), ("KillEnemy2", length * 0.82)]
    ev.append(("ZoomOut", length - 0.2))
    return sorted(({"time": round(t, 3), "operation": op} for op, t in ev), key=lambda e: e["time"])


def victim_events(length, delay):
    hit = length * 0.45 + delay
    return [{"time": round(hit, 3), "operation": "PlayGrunt"},
            {"time": round(hit, 3), "operation": "PlayBlood1"},
            {"time": round(hit + 0.06, 3), "operation": "PlayBlood2"},
            {"time": round(hit + 0.12, 3), "operation": "PlayBlood3"},
            {"time": round(min(length, hit + 0.3), 3), "operation": "PlayBlood4"}]


def combo_extra(enemy, index, x, z, yaw):
    # A combo enemy of the template: it waits until the execution starts, then fires blanks at
    # the double until the double's shot takes it down.
    t = copy.deepcopy(enemy)
    t["name"] = "Combo Enemy %d" % index
    t["position"], t["rotation"] = [x, 0, z], [0, yaw, 0]
    for c in t["components"]:
        if c["type"] == "Enemy":
            c["type"] = "ComboEnemy"
            c.update({"WaitForExecution": True, "gunFireRate": 3, "gunMuzzleFlash": "Rifle",
                      "minMoneyOnDeath": 0, "maxMoneyOnDeath": 0})
        elif c["type"] == "Animator":
            c["controller"] = "animation/combo_enemy_controller"
        c.pop("alertIcon", None)
    t["children"] = [c for c in t["children"] if c.get("name") != "Alert Icon"]
    t["children"].append(fx("Rifle", [0.3, 1.57, 0.75], MUZZLE))
    # Paths inside a template start at its root.
    prefix = t["name"] + "/"
    for c in t["components"]:
        for k in ("sunglasses", "gunMuzzleFlash"):
            if k in c:
                c[k] = prefix + c[k]
    return t


def main():
    with open(os.path.join(ROOT, "templates", "enemies", "enemy.json")) as f:
        enemy = json.load(f)
    enemy_model = next(c for c in enemy["children"] if c.get("name") == "Model")
    catalogue = []
    for name, yrot, move, fall, length, *flags in EXECUTIONS:
        flags = set(flags)
        special, extras, freeze = "special" in flags, "extras" in flags, "freeze" in flags
        hero_clip = "execution_%s_hero" % name
        write("animation/%s.json" % hero_clip,
              {"name": hero_clip, "length": length, "loop": False,
               "tracks": hero_tracks("special" if special else move, length),
               "events": hero_events(move, length, freeze, extras, special)})
        write("animation/%s_controller.json" % hero_clip, controller(hero_clip + "_controller", hero_clip))
        victims = [("", 0.0, 0.0)] if not special else [(" L", -0.7, 0.0), (" R", 0.7, 0.2)]
        hero = {"name": HERO, "position": [0, 0, -1.2 if special else -0.8],
                "components": [{"type": "Animator", "controller": "animation/%s_controller" % hero_clip},
                               {"type": "ExecutionPlayer", "weaponType": "PISTOL",
                                "sunglasses": HERO + "/Model/Hips/Head/Sunglasses",
                                "muzzleFlashR": HERO + "/Model/Hips/Arm R/Gun/Muzzle",
                                "muzzleFlashL": HERO + "/Model/Hips/Arm L/Gun/Muzzle",
                                "bulletShellR": HERO + "/Model/Hips/Arm R/Gun/Shell",
                                "bulletShellL": HERO + "/Model/Hips/Arm L/Gun/Shell"}],
                "children": [hero_model()]}
        children = [hero]
        for suffix, x, delay in victims:
            clip = "execution_%s_enemy%s" % (name, suffix.strip().lower() and "_" + suffix.strip().lower())
            write("animation/%s.json" % clip,
                  {"name": clip, "length": length, "loop": False, "tracks": enemy_tracks(fall, length, delay),
                   "events": victim_events(length, delay)})
            write("animation/%s_controller.json" % clip, controller(clip + "_controller", clip))
            dname = "Enemy Double" + suffix
            blood = {"blood%dParticles" % i: dname + "/Model/Hips/Blood %d" % i for i in range(1, 6)}
            children.append({"name": dname, "position": [x, 0, 0.6 if special else 0.8], "rotation": [0, 180, 0],
                             "components": [{"type": "Animator", "controller": "animation/%s_controller" % clip},
                                            dict({"type": "ExecutionEnemy",
                                                  "sunglasses": dname + "/Model/Hips/Head/Sunglasses"}, **blood)],
                             "children": [victim_model(enemy_model)]})
        if extras:
            children += [combo_extra(enemy, 1, -2.6, 1.2, 115), combo_extra(enemy, 2, 2.6, 2.0, -125)]
            hero["components"][1].update({"enemy1": "Combo Enemy 1", "enemy2": "Combo Enemy 2"})
        if special:
            children.append({"name": "Middle Point", "position": [0, 0.9, 0]})
        children.append({"name": "Stage", "position": [0, -0.015, 0], "scale": [4.4, 0.04, 4.4],
                         "components": [{"type": "MeshFilter", "mesh": "cylinder"},
                                        {"type": "MeshRenderer", "materials": ["materials/showcase_stage"]}]})
        if freeze:
            children.append({"name": "Freeze Frame", "components": [
                {"type": "FreezeFrame", "timeScale": 0.15, "timeScaleLerpDuration": 0.12}]})
        # The paired camera: the last child of the double's parent, drawn over the level's view.
        children.append({"name": "Execution Camera", "position": [2.6, 1.6, 0], "rotation": [15, -90, 0],
                         "components": [{"type": "Camera", "fieldOfView": 45, "depth": 1,
                                         "cullingMask": -65537}]})
        write("templates/executions/%s.json" % name,
              {"name": "Execution " + name.replace("_", " ").title(), "children": children})
        catalogue.append({"ExecutionPrefab": "templates/executions/" + name, "YRotation": yrot})
    write("catalogue/execution_unlock_data.json", {
        "$type": "ExecutionUnlockData",
        "RankList": ["rank_%d" % (i + 1) for i in range(RANKS)],
        "ExecutionList": catalogue,
        "StartingUnlockedExecutions": STARTING_UNLOCKED,
        "ProgressIncreasePerLevel": 30,
        "UnlockAllExecutions": False,
        "ForcePairedCamera": False,
    })


if __name__ == "__main__":
    main()
