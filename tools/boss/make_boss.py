#!/usr/bin/env python3
"""Writes the boss level's opening scene: the boss with two pistols (muzzle flashes and ejected
shells), the kneeling victim, the boss's running copy, their clips and controllers with the
animation events the scene plays, and the runner's vault cut-scene used by cut-scene triggers.

The scene template (data/templates/boss/boss_scene.json) holds a LevelStartExecution; its
children are the boss (ExecutionBoss), the victim and the running copy. A level places it and
points the boss's drawPoint at its own start marker. The boss faces -x, in profile to the
drawing camera, with the victim kneeling in front of him; afterwards the running copy runs
off along +z. Run from the repository root: python3 tools/boss/make_boss.py
"""
import copy
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")

SCENE_LENGTH = 3.0    # seconds of the paired clips (exact in binary)
SHOTS = [(0.875, "R"), (1.25, "L"), (1.625, "R")]
KICK = 2.125
VAULT_LENGTH = 1.25   # seconds of the runner's vault
VAULT_DISTANCE = 2.75  # metres the vault carries the runner forward


def key(t, v):
    return {"time": round(t, 4), "value": v}


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def clip(name, length, tracks, loop=False, events=None):
    c = {"name": name, "length": length, "loop": loop, "tracks": tracks}
    if events:
        c["events"] = events
    write("animation/%s.json" % name, c)


def single_state(name, state, clip_name):
    write("animation/%s.json" % name, {
        "name": name, "parameters": [],
        "layers": [{"name": "Base", "default_state": state,
                    "states": [{"name": state, "clip": clip_name}], "transitions": []}]})


# --- clips -------------------------------------------------------------------------------

def boss_clips():
    L = SCENE_LENGTH
    hips = [0, 0.95, 0]
    # Idle: pistols held low, a slow breath.
    clip("boss_idle", 2.0, [
        {"path": "Model/Hips", "position": [key(0, hips), key(1.0, [0, 0.97, 0]), key(2.0, hips)]},
        {"path": "Model/Hips/Arm L", "rotation": [key(0, [-25, 0, -8]), key(2.0, [-25, 0, -8])]},
        {"path": "Model/Hips/Arm R", "rotation": [key(0, [-25, 0, 8]), key(2.0, [-25, 0, 8])]},
    ], loop=True)
    # The execution: both pistols come up, three alternating shots into the victim, a kick that
    # sends the body forward, then the arms come down.
    aim = -72  # down at the kneeling victim's head
    arm = {"L": [key(0, [-25, 0, -8]), key(0.5, [aim, 0, -4])],
           "R": [key(0, [-25, 0, 8]), key(0.5, [aim, 0, 4])]}
    for t, side in SHOTS:
        z = -4 if side == "L" else 4
        arm[side] += [key(t, [aim, 0, z]), key(t + 0.06, [aim - 22, 0, z]), key(t + 0.2, [aim, 0, z])]
    for side, z in (("L", -8), ("R", 8)):
        arm[side] += [key(2.6, [aim + 20, 0, z * 0.5]), key(L, [-25, 0, z])]
    leg_r = [key(0, [0, 0, 0]), key(KICK - 0.3, [0, 0, 0]), key(KICK - 0.12, [35, 0, 0]),
             key(KICK, [-85, 0, 0]), key(KICK + 0.3, [0, 0, 0]), key(L, [0, 0, 0])]
    hips_pos = [key(0, hips), key(KICK - 0.12, [0, 0.93, -0.08]), key(KICK, [0, 0.98, 0.12]),
                key(KICK + 0.3, hips), key(L, hips)]
    hips_rot = [key(0, [0, 0, 0]), key(KICK - 0.12, [-8, 0, 0]), key(KICK, [6, 0, 0]),
                key(KICK + 0.3, [0, 0, 0]), key(L, [0, 0, 0])]
    # The scene is framed from the execution camera's far offset throughout: the close one cuts
    # the standing boss's head off at the top of a phone screen.
    events = [{"time": t, "operation": "PlayMuzzleFlash" + side} for t, side in SHOTS]
    events += [{"time": KICK, "operation": "PlayKick"}]
    clip("boss_execution", L, [
        {"path": "Model/Hips", "position": hips_pos, "rotation": hips_rot},
        {"path": "Model/Hips/Arm L", "rotation": arm["L"]},
        {"path": "Model/Hips/Arm R", "rotation": arm["R"]},
        {"path": "Model/Hips/Leg R", "rotation": leg_r},
    ], events=events)
    # The running copy: arms pumping with the pistols, a stride of 0.6 s.
    clip("boss_run", 0.6, [
        {"path": "Model/Hips", "position": [key(0, [0, 0.95, 0]), key(0.15, [0, 1.02, 0]),
                                            key(0.3, [0, 0.95, 0]), key(0.45, [0, 1.02, 0]),
                                            key(0.6, [0, 0.95, 0])],
         "rotation": [key(0, [12, 0, 0]), key(0.6, [12, 0, 0])]},
        {"path": "Model/Hips/Leg L", "rotation": [key(0, [-45, 0, 0]), key(0.3, [45, 0, 0]), key(0.6, [-45, 0, 0])]},
        {"path": "Model/Hips/Leg R", "rotation": [key(0, [45, 0, 0]), key(0.3, [-45, 0, 0]), key(0.6, [45, 0, 0])]},
        {"path": "Model/Hips/Arm L", "rotation": [key(0, [40, 0, -6]), key(0.3, [-50, 0, -6]), key(0.6, [40, 0, -6])]},
        {"path": "Model/Hips/Arm R", "rotation": [key(0, [-50, 0, 6]), key(0.3, [40, 0, 6]), key(0.6, [-50, 0, 6])]},
    ], loop=True)
    single_state("boss_idle_controller", "Idle", "boss_idle")
    single_state("boss_execution_controller", "Execution", "boss_execution")
    write("animation/boss_run_controller.json", {
        "name": "boss_run_controller",
        "parameters": [{"name": "Run", "type": "bool", "default": False}],
        "layers": [{"name": "Base", "default_state": "Idle",
                    "states": [{"name": "Idle", "clip": "boss_idle"}, {"name": "Run", "clip": "boss_run"}],
                    "transitions": [
                        {"from": "Idle", "to": "Run", "duration": 0.1,
                         "conditions": [{"parameter": "Run", "mode": "true"}]},
                        {"from": "Run", "to": "Idle", "duration": 0.1,
                         "conditions": [{"parameter": "Run", "mode": "false"}]}]}]})


def victim_clips():
    L = SCENE_LENGTH
    kneel_hips = [0, 0.52, 0]
    kneel = [
        {"path": "Model/Hips/Leg L", "rotation": [key(0, [88, 0, 0]), key(2.0, [88, 0, 0])]},
        {"path": "Model/Hips/Leg R", "rotation": [key(0, [88, 0, 0]), key(2.0, [88, 0, 0])]},
    ]
    # Kneeling, hands behind the back, trembling.
    clip("victim_kneel", 2.0, [
        {"path": "Model/Hips", "position": [key(0, kneel_hips), key(1.0, [0, 0.5, 0]), key(2.0, kneel_hips)],
         "rotation": [key(0, [6, 0, 0]), key(0.5, [8, 3, 0]), key(1.5, [8, -3, 0]), key(2.0, [6, 0, 0])]},
        {"path": "Model/Hips/Arm L", "rotation": [key(0, [35, 0, 10]), key(2.0, [35, 0, 10])]},
        {"path": "Model/Hips/Arm R", "rotation": [key(0, [35, 0, -10]), key(2.0, [35, 0, -10])]},
    ] + kneel, loop=True)
    # Each shot jolts the body; the second drops it forward on its face, the kick slides it on.
    first, second, third = (t for t, _ in SHOTS)
    # The body drops forward on its face; the kick slides it on.
    hips_pos = [key(0, kneel_hips), key(first, kneel_hips), key(first + 0.08, [0, 0.56, 0.06]),
                key(second, [0, 0.5, 0.04]), key(second + 0.3, [0, 0.22, 0.5]),
                key(third, [0, 0.2, 0.52]), key(third + 0.08, [0, 0.24, 0.56]),
                key(KICK, [0, 0.2, 0.54]), key(KICK + 0.35, [0, 0.18, 0.95]), key(L, [0, 0.18, 1.0])]
    hips_rot = [key(0, [6, 0, 0]), key(first, [6, 0, 0]), key(first + 0.08, [20, 0, 4]),
                key(second, [14, 0, 2]), key(second + 0.3, [84, 0, 0]), key(third, [86, 0, 0]),
                key(third + 0.08, [80, 0, -6]), key(KICK, [86, 0, 0]), key(KICK + 0.35, [88, 8, 0]),
                key(L, [88, 8, 0])]
    arms_l = [key(0, [35, 0, 10]), key(second, [35, 0, 10]), key(second + 0.3, [-150, 0, 30]), key(L, [-150, 0, 30])]
    arms_r = [key(0, [35, 0, -10]), key(second, [35, 0, -10]), key(second + 0.3, [-140, 0, -35]), key(L, [-140, 0, -35])]
    legs = [key(0, [88, 0, 0]), key(second, [88, 0, 0]), key(second + 0.35, [10, 0, 0]), key(L, [6, 0, 0])]
    clip("victim_execution", L, [
        {"path": "Model/Hips", "position": hips_pos, "rotation": hips_rot},
        {"path": "Model/Hips/Arm L", "rotation": arms_l},
        {"path": "Model/Hips/Arm R", "rotation": arms_r},
        {"path": "Model/Hips/Leg L", "rotation": legs},
        {"path": "Model/Hips/Leg R", "rotation": legs},
    ])
    single_state("victim_idle_controller", "Kneel", "victim_kneel")
    single_state("victim_execution_controller", "Execution", "victim_execution")


def vault_cutscene():
    # The runner vaults a low barrier: up, over with the legs tucked, down on the far side.
    L, d = VAULT_LENGTH, VAULT_DISTANCE
    clip("hero_vault", L, [
        {"path": "Model/Hips",
         "position": [key(0, [0, 0.95, 0]), key(0.3, [0, 0.85, d * 0.2]), key(0.6, [0, 1.75, d * 0.5]),
                      key(0.95, [0, 1.05, d * 0.85]), key(L, [0, 0.95, d])],
         "rotation": [key(0, [0, 0, 0]), key(0.3, [20, 0, 0]), key(0.6, [10, 0, -25]),
                      key(0.95, [5, 0, 0]), key(L, [0, 0, 0])]},
        {"path": "Model/Hips/Leg L", "rotation": [key(0, [0, 0, 0]), key(0.45, [-95, 0, 0]), key(0.8, [-60, 0, 0]), key(L, [0, 0, 0])]},
        {"path": "Model/Hips/Leg R", "rotation": [key(0, [0, 0, 0]), key(0.45, [-80, 0, 0]), key(0.8, [-40, 0, 0]), key(L, [0, 0, 0])]},
        {"path": "Model/Hips/Arm L", "rotation": [key(0, [0, 0, 0]), key(0.4, [-120, 0, -40]), key(0.8, [-60, 0, -60]), key(L, [0, 0, 0])]},
    ])
    write("animation/vault_cutscene.json", {
        "name": "vault_cutscene", "tracks": [{"path": "Runner", "clip": "hero_vault", "start": 0.0}]})


# --- templates ---------------------------------------------------------------------------

def mesh(name, shape, material, position, scale, rotation=None):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshFilter", "mesh": shape},
                        {"type": "MeshRenderer", "materials": [material]}]}
    if rotation:
        o["rotation"] = rotation
    return o


def particles(name, position, rotation, settings):
    return {"name": name, "position": position, "rotation": rotation,
            "components": [{"type": "ParticleSystem", "settings": settings}]}


MUZZLE = {"startColor": "#FFD27AFF", "burstCount": 18, "lifetime": 0.14, "speed": 3.0, "size": 0.22,
          "gravity": 0, "spreadDegrees": 16}
SHELL = {"startColor": "#E8B53CFF", "burstCount": 1, "lifetime": 0.8, "speed": 2.2, "size": 0.06,
         "gravity": 1, "spreadDegrees": 20, "fadeOut": False}


def boss_model(with_effects):
    """The boss's body: the enemy's build, larger, in a red coat with gold glasses and a
    pistol in each hand."""
    with open(os.path.join(ROOT, "templates", "enemies", "enemy.json")) as f:
        model = copy.deepcopy(next(c for c in json.load(f)["children"] if c.get("name") == "Model"))
    model["scale"] = [1.15, 1.15, 1.15]
    hips = model["children"][0]
    for part in hips["children"]:
        for o in [part] + part.get("children", []):
            for c in o.get("components", []):
                if c.get("materials") == ["materials/enemy_suit"]:
                    c["materials"] = ["materials/boss_coat"]
                if c.get("materials") == ["materials/enemy_glasses"]:
                    c["materials"] = ["materials/boss_gold"]
    for part in hips["children"]:
        if part["name"] not in ("Arm L", "Arm R"):
            continue
        side = part["name"][-1]
        part["children"] += [
            mesh("Pistol", "box", "materials/hero_gun", [0, -0.66, 0.03], [0.07, 0.26, 0.1]),
            mesh("Grip", "box", "materials/hero_gun", [0, -0.56, -0.07], [0.06, 0.08, 0.15]),
        ]
        if with_effects:
            # Flashes out of the barrel (the arm's -y); shells thrown out sideways and up.
            part["children"] += [
                particles("Muzzle Flash " + side, [0, -0.84, 0.03], [90, 0, 0], MUZZLE),
                particles("Bullet Shell " + side, [0, -0.62, 0.08], [-30, 90 if side == "R" else -90, 0], SHELL),
            ]
    return model


def victim_model():
    with open(os.path.join(ROOT, "templates", "enemies", "enemy.json")) as f:
        model = copy.deepcopy(next(c for c in json.load(f)["children"] if c.get("name") == "Model"))
    for part in model["children"][0]["children"]:
        for o in [part] + part.get("children", []):
            for c in o.get("components", []):
                if c.get("materials") == ["materials/enemy_suit"]:
                    c["materials"] = ["materials/enemy_white"]
    return model


def boss_scene():
    arm = "Boss/Model/Hips/Arm %s/%s %s"
    # In profile to the camera: the boss stands to the right facing -x, the victim kneels in
    # front of him facing the same way.
    boss = {"name": "Boss", "position": [0.8, 0, 0], "rotation": [0, -90, 0],
            "components": [
                {"type": "Animator", "controller": "animation/boss_idle_controller"},
                {"type": "ExecutionBoss",
                 "controllerA": "animation/boss_execution_controller",
                 "controllerB": "animation/victim_execution_controller",
                 "enemy": "Victim", "runningBoss": "Running Boss",
                 "muzzleFlashL": arm % ("L", "Muzzle Flash", "L"),
                 "muzzleFlashR": arm % ("R", "Muzzle Flash", "R"),
                 "bulletShellL": arm % ("L", "Bullet Shell", "L"),
                 "bulletShellR": arm % ("R", "Bullet Shell", "R")}],
            "children": [boss_model(True)]}
    victim = {"name": "Victim", "position": [-0.45, 0, 0], "rotation": [0, -90, 0],
              "components": [{"type": "Animator", "controller": "animation/victim_idle_controller"}],
              "children": [victim_model()]}
    running = {"name": "Running Boss", "active": False,
               "components": [{"type": "Animator", "controller": "animation/boss_run_controller"},
                              {"type": "RunningCharacter", "runningSpeed": 6, "destroyDelay": 1.75}],
               "children": [boss_model(False)]}
    write("templates/boss/boss_scene.json", {
        "name": "Boss Scene", "components": [{"type": "LevelStartExecution"}],
        "children": [boss, victim, running]})


def main():
    write("materials/boss_coat.json", {"shader": "lit", "color": "#8E1F2A"})
    write("materials/boss_gold.json", {"shader": "lit", "color": "#D9A82B"})
    boss_clips()
    victim_clips()
    vault_cutscene()
    boss_scene()


if __name__ == "__main__":
    main()
