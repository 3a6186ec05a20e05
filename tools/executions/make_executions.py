#!/usr/bin/env python3
"""Writes the execution templates, their animation clips and controllers, and the execution
catalogue (data/catalogue/execution_unlock_data.json).

Each execution is a small scene: the hero's double and an enemy's double facing each other,
each with its own controller whose one state plays the execution's clip, a round stage under
them and the execution's camera. One line per execution below: name, showcase turn, the hero's
move and how the enemy falls. Run from the repository root: python3 tools/executions/make_executions.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "data")

STARTING_UNLOCKED = 3
RANKS = 8

# name, YRotation, hero move, enemy fall, length in seconds (exact in binary, as clips keep it)
EXECUTIONS = [
    ("double_tap", 90, "shoot", "back", 1.25),
    ("knee_strike", -90, "knee", "fold", 1.25),
    ("pistol_whip", 70, "whip", "side", 1.25),
    ("spin_kick", -70, "spin", "back", 1.5),
    ("elbow_drop", 110, "elbow", "fold", 1.375),
    ("leg_sweep", -110, "sweep", "up", 1.5),
    ("close_burst", 90, "burst", "back", 1.625),
    ("shoulder_charge", -90, "charge", "side", 1.375),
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


def enemy_tracks(fall, length):
    hit = length * 0.45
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


def main():
    with open(os.path.join(ROOT, "templates", "enemies", "enemy.json")) as f:
        enemy = json.load(f)
    enemy_model = next(c for c in enemy["children"] if c.get("name") == "Model")
    catalogue = []
    for name, yrot, move, fall, length in EXECUTIONS:
        hero_clip, enemy_clip = "execution_%s_hero" % name, "execution_%s_enemy" % name
        write("animation/%s.json" % hero_clip,
              {"name": hero_clip, "length": length, "loop": False, "tracks": hero_tracks(move, length)})
        write("animation/%s.json" % enemy_clip,
              {"name": enemy_clip, "length": length, "loop": False, "tracks": enemy_tracks(fall, length)})
        write("animation/%s_controller.json" % hero_clip, controller(hero_clip + "_controller", hero_clip))
        write("animation/%s_controller.json" % enemy_clip, controller(enemy_clip + "_controller", enemy_clip))
        template = {
            "name": "Execution " + name.replace("_", " ").title(),
            "children": [
                {"name": "Hero Double", "position": [0, 0, -0.8],
                 "components": [{"type": "Animator", "controller": "animation/%s_controller" % hero_clip}],
                 "children": [{"template": "templates/hero/model"}]},
                {"name": "Enemy Double", "position": [0, 0, 0.8], "rotation": [0, 180, 0],
                 "components": [{"type": "Animator", "controller": "animation/%s_controller" % enemy_clip}],
                 "children": [enemy_model]},
                {"name": "Stage", "position": [0, -0.02, 0], "scale": [4.4, 0.04, 4.4],
                 "components": [{"type": "MeshFilter", "mesh": "cylinder"},
                                {"type": "MeshRenderer", "materials": ["materials/showcase_stage"]}]},
                {"name": "Execution Camera", "position": [2.6, 1.6, 0], "rotation": [15, -90, 0],
                 "components": [{"type": "Camera", "fieldOfView": 45}]},
            ],
        }
        write("templates/executions/%s.json" % name, template)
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
