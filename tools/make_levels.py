#!/usr/bin/env python3
"""Writes the path-drawing levels (data/levels/*.json), their shared parts (data/levels/parts/)
and the level catalogue (data/catalogue/level_data.json) from the short descriptions below.
Layers by name (the game's layer table): "Ground" for waypoint rays, "Enemy" for the runner's
search, "Obstacle" for walls and pillars.
The hero stands at the origin and the level runs along +z; the drawing view sees about x in
[-4, 4] near the hero and z up to about 15 (further on wide levels, which pan along x)."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
GROUND, ENEMY, WALL = "Ground", "Enemy", "Obstacle"
BODY_Y = 0.9  # hero and enemy origins sit at the body's centre


def write(rel, obj):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def mesh(name, shape, material, position=None, scale=None):
    o = {"name": name, "components": [{"type": "MeshFilter", "mesh": shape},
                                      {"type": "MeshRenderer", "materials": [material]}]}
    if position is not None:
        o["position"] = position
    if scale is not None:
        o["scale"] = scale
    return o


PARTS = {
    "parts/path_line": {"name": "Path Line", "components": [
        {"type": "LineRenderer", "width": 0.18, "color": "#FFFFFFE6"}]},
    "parts/bullet": {"name": "Bullet", "scale": 0.15, "components": [
        {"type": "Rigidbody", "useGravity": False, "mass": 0.05, "collisionDetectionMode": 1},
        {"type": "SphereCollider", "radius": 0.5, "isTrigger": True},
        {"type": "MeshFilter", "mesh": "sphere"},
        {"type": "MeshRenderer", "materials": ["materials/sample_orange"]},
        {"type": "Bullet", "wallLM": [WALL]}]},
    "parts/hero": {"name": "Hero", "position": [0, BODY_Y, 0], "components": [
        {"type": "Rigidbody", "useGravity": False, "mass": 70, "constraints": 4 | 16 | 32 | 64},
        {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8},
        {"type": "Player", "maxHP": 10,
         "timeScaleDuringDraw": 0.25, "distanceForNextRay": 0.08, "movementSpeed": 5,
         "burstMovementSpeed": 2.5, "lineRendererPrefab": "levels/parts/path_line",
         "lineCheckLM": [GROUND], "delayAfterStumbling": 0.8, "tweenBackSpeed": 2.5,
         "gunMuzzleFlash": "Muzzle", "bulletPrefab": "levels/parts/bullet", "gunFireRate": 8,
         "bulletsPerShot": 1, "bulletScatter": 1.5, "bulletSpeed": 25, "gunCameraShakeAmount": 2,
         "timeScaleDuringBurst": 0.5, "bulletsPerBurst": 3, "burstEndDelay": 0.25,
         "enemyLM": [ENEMY], "attackRadius": 4.5},
        {"type": "Animator", "controller": "animation/hero_controller"}],
        "children": [
            {"template": "templates/hero/model", "position": [0, -BODY_Y, 0]},
            {"name": "Muzzle", "position": [0.15, 0.25, 0.7], "components": [{"type": "ParticleSystem"}]}]},
}


def combo_enemy_template(final):
    # The combo enemies wear the plain enemy's body (data/templates/enemies/enemy.json) with a
    # rifle in the hands, a muzzle flash for their blanks and the aiming animation; the final
    # one also has a checkpoint ring shown where its run ends.
    with open(os.path.join(ROOT, "templates", "enemies", "enemy.json")) as f:
        t = json.load(f)
    kind = "FinalComboEnemy" if final else "ComboEnemy"
    t["name"] = "Final Combo Enemy" if final else "Combo Enemy"
    for c in t["components"]:
        if c["type"] == "Enemy":
            c["type"] = kind
            c["gunFireRate"] = 1.5
            c["gunMuzzleFlash"] = "Rifle"
            c["minMoneyOnDeath"], c["maxMoneyOnDeath"] = (6, 8) if final else (2, 4)
            if final:
                c.update({"movementSpeed": 4.5, "waypointTreshold": 0.25,
                          "checkpointFX": "Checkpoint"})
        elif c["type"] == "Animator":
            c["controller"] = "animation/combo_enemy_controller"
    hips = t["children"][0]["children"][0]
    arm = next(ch for ch in hips["children"] if ch["name"] == "Arm R")
    arm.setdefault("children", []).append(
        mesh("Rifle Mesh", "box", "materials/hero_gun", position=[0, -0.62, 0.06], scale=[0.07, 0.7, 0.12]))
    t["children"].append({"name": "Rifle", "position": [0.3, 1.57, 0.75], "components": [
        {"type": "ParticleSystem"}]})
    if final:
        t["children"].append(dict(mesh("Checkpoint", "cylinder", "materials/sample_orange",
                                       position=[0, 0.02, 0], scale=[1.4, 0.02, 1.4]), active=False))
    return t


def combo_enemy(name, x, z, yaw=180):
    return {"template": "levels/parts/combo_enemy", "name": name, "position": [x, 0, z],
            "rotation": [0, yaw, 0]}


def final_combo_enemy(x, z, point_x, point_z):
    # Hidden at the start; called in by the last combo kill, it runs from (x, z) to its point.
    return [{"name": "Final Point", "position": [point_x, 0, point_z]},
            {"template": "levels/parts/final_combo_enemy", "name": "Final Enemy", "position": [x, 0, z],
             "rotation": [0, 180, 0], "set": {"FinalComboEnemy": {"waypoint": "Final Point"}}}]


def enemy(name, x, z, hp=1, yaw=180):
    # The enemy templates stand on their feet (origin at the ground); tougher ones carry a
    # health bar.
    template = "templates/enemies/enemy" if hp <= 1 else "templates/enemies/tough_enemy"
    return {"template": template, "name": name, "position": [x, 0, z], "rotation": [0, yaw, 0],
            "set": {"Enemy": {"maxHP": hp}}}


def wall(name, x, z, sx, sz, h=2.0):
    return {"name": name, "layer": WALL, "position": [x, h / 2, z], "scale": [sx, h, sz],
            "components": [{"type": "BoxCollider"}, {"type": "Obstacle"},
                           {"type": "MeshFilter", "mesh": "box"},
                           {"type": "MeshRenderer", "materials": ["materials/panel"]}]}


def pillar(name, x, z):
    return wall(name, x, z, 0.9, 0.9, 2.6)


def ground(width, length):
    return {"name": "Ground", "layer": GROUND, "position": [0, -0.5, length / 2 - 4],
            "scale": [width, 1, length],
            "components": [{"type": "BoxCollider"}, {"type": "MeshFilter", "mesh": "box"},
                           {"type": "MeshRenderer", "materials": ["materials/ground"]}]}


def finish(z, x=0):
    return {"name": "Finish Line", "position": [x, 0.5, z],
            "components": [{"type": "BoxCollider", "size": [6, 1, 1], "isTrigger": True},
                           {"type": "FinishLine"}],
            "children": [mesh("Marker", "box", "materials/sample_orange", position=[0, -0.45, 0],
                              scale=[6, 0.05, 0.6])]}


def draw_point(name, x, z, enemies):
    return {"name": name, "position": [x, BODY_Y, z],
            "components": [{"type": "SphereCollider", "radius": 0.8, "isTrigger": True},
                           {"type": "DrawPoint", "enemies": enemies}],
            "children": [mesh("Marker", "cylinder", "materials/sample_orange", position=[0, -0.88, 0],
                              scale=[1.2, 0.03, 1.2])]}


def level(name, objects, width=12, length=26, wide=False, fixed=False, ltype="EXECUTE"):
    settings = {"type": "LevelSettings", "LevelType": ltype}
    if wide:
        settings["MoveCameraOnXAxis"] = True
    if fixed:
        settings["FixedDrawPosition"] = True
    hero = {"name": "Hero", "template": "levels/parts/hero"}
    if ltype == "COMBO":
        # Combo levels: rifle animations, bursts at the combo enemies and the combo counter.
        hero["set"] = {"Player": {"useComboMechanics": True}}
        # After the last combo kill the runner runs straight on: walls round the floor stop a
        # run that misses the final enemy.
        half = width / 2 - 0.3
        objects = objects + [wall("Back Wall", 0, length - 4.3, width, 0.6),
                             wall("Front Wall", 0, -3.7, width, 0.6),
                             wall("Left Wall", -half, length / 2 - 4, 0.6, length),
                             wall("Right Wall", half, length / 2 - 4, 0.6, length)]
    return {"name": name, "components": [settings],
            "children": [ground(width, length), hero] + objects}


# ---- Shootouts ----------------------------------------------------------------------------------
# A level's path-drawing half can end at a shootout trigger instead of a finish line: the runner
# crossing it hands over to the first-person gun (templates/shootout, tools/shootout/), which
# stands on the trigger and faces +z, where the shootout enemies wait behind crates.

def shootout_trigger(z, timer=30):
    return {"name": "Shootout Trigger", "position": [0, 0.5, z],
            "components": [{"type": "BoxCollider", "size": [6, 1, 1], "isTrigger": True},
                           {"type": "ShootoutTrigger", "FPSPlayerPrefabs": ["templates/shootout/fps_pistol"],
                            "shootoutTimer": timer, "startingRotation": [0, 0]}],
            "children": [mesh("Marker", "box", "materials/fps_gun_sight", position=[0, -0.45, 0],
                              scale=[6, 0.05, 0.6])]}


def gunman(name, x, z, yaw=180, hp=2, run_to=None):
    o = {"template": "templates/shootout/shootout_enemy", "name": name, "position": [x, 0, z],
         "rotation": [0, yaw, 0], "set": {"ShootoutEnemy": {"maxHP": hp}}}
    if run_to is None:
        return [o]
    o["set"]["ShootoutEnemy"]["waypoint"] = name + " Point"
    return [{"name": name + " Point", "position": [run_to[0], 0, run_to[1]]}, o]


def spawner(name, x, z, path, count, delay=1.0, paired=None):
    # Its enemies come in one at a time from (x, z) and run along `path`.
    c = {"type": "ShootoutEnemySpawner", "enemyPrefab": "templates/shootout/shootout_enemy",
         "EnemiesToSpawn": count, "spawnDelay": delay}
    if paired:
        c["pairedEnemy"] = paired
    return {"name": name, "position": [x, 0, z], "rotation": [0, 180, 0], "components": [c],
            "children": [{"name": "Point %d" % (i + 1), "position": [px - x, 0, pz - z]}
                         for i, (px, pz) in enumerate(path)]}


def door_spawner(name, x, z, count, delay=1.0):
    # Its enemies burst in through a door in the backdrop at (x, z), one at a time.
    return [{"template": "templates/shootout/door", "name": name + " Door", "position": [x, 0, z]},
            {"name": name + " Start", "position": [x, 0, z + 0.8]},
            {"name": name, "position": [x, 0, z + 0.8], "rotation": [0, 180, 0], "components": [
                {"type": "ShootoutEnemySpawner", "enemyPrefab": "templates/shootout/shootout_enemy",
                 "EnemiesToSpawn": count, "spawnDelay": delay, "door": name + " Door",
                 "enemyPosBeforeAnim": name + " Start", "animationName": "Breach"}]}]


def split_backdrop(z, gap_x, width=18, h=4.0, gap=1.5, door_h=2.3):
    # A backdrop with a doorway of `gap` metres centred on gap_x.
    left, right = -width / 2, width / 2
    a, b = gap_x - gap / 2, gap_x + gap / 2
    def piece(n, x0, x1, y0, y1):
        return {"name": n, "layer": WALL, "position": [(x0 + x1) / 2, (y0 + y1) / 2, z],
                "scale": [x1 - x0, y1 - y0, 0.6],
                "components": [{"type": "BoxCollider"}, {"type": "MeshFilter", "mesh": "box"},
                               {"type": "MeshRenderer", "materials": ["materials/shootout_barrier"]}]}
    return [piece("Backdrop Left", left, a, 0, h), piece("Backdrop Right", b, right, 0, h),
            piece("Backdrop Lintel", a, b, door_h, h)]


def crate(name, x, z, h=0.9, w=1.2):
    return {"name": name, "layer": WALL, "position": [x, h / 2, z], "scale": [w, h, 0.9],
            "components": [{"type": "BoxCollider"}, {"type": "Obstacle"},
                           {"type": "MeshFilter", "mesh": "box"},
                           {"type": "MeshRenderer", "materials": ["materials/shootout_crate"]}]}


def backdrop(z, width=16, h=4.0):
    return {"name": "Backdrop", "layer": WALL, "position": [0, h / 2, z], "scale": [width, h, 0.6],
            "components": [{"type": "BoxCollider"}, {"type": "MeshFilter", "mesh": "box"},
                           {"type": "MeshRenderer", "materials": ["materials/shootout_barrier"]}]}


LEVELS = {
    "tutorial_1": level("Tutorial 1", [enemy("Enemy", 0, 8), finish(14)]),
    "tutorial_2": level("Tutorial 2", [enemy("Enemy A", -2, 7), enemy("Enemy B", 2.5, 11), finish(15)]),
    # Open floor, two enemies.
    "level_1": level("Level 1", [enemy("Enemy A", 1.5, 6), enemy("Enemy B", -2, 10), finish(15)]),
    # A wall across the middle: the path goes round it.
    "level_2": level("Level 2", [wall("Wall", -0.5, 5, 5, 0.6), enemy("Enemy A", 0, 9),
                                 enemy("Enemy B", 3, 12), enemy("Enemy C", -3, 12), finish(16)]),
    # Pillars between the hero and the enemies.
    "level_3": level("Level 3", [pillar("Pillar A", -1.5, 4), pillar("Pillar B", 1.5, 4),
                                 pillar("Pillar C", 0, 8), enemy("Enemy A", 0, 11),
                                 enemy("Enemy B", -3, 7), enemy("Enemy C", 3, 10), finish(16)]),
    # A draw point that opens once the first enemy is down.
    "level_4": level("Level 4", [enemy("Enemy A", 0, 6), draw_point("Draw Point", 0, 4.5, ["Enemy A"]),
                                 enemy("Enemy B", -2.5, 12), enemy("Enemy C", 2.5, 14), finish(18)], length=30),
    # A wide level: the drawing view pans along x.
    "level_5": level("Level 5", [enemy("Enemy A", -6, 6), enemy("Enemy B", 6, 7), enemy("Enemy C", 0, 11),
                                 wall("Wall", 3, 3, 0.6, 3), finish(15)], width=22, wide=True),
    # A fixed drawing position: the drawing view always returns to the level start.
    "level_6": level("Level 6", [enemy("Enemy A", -2, 6), enemy("Enemy B", 2, 9), wall("Wall", 0, 7.5, 3, 0.5),
                                 finish(13)], fixed=True),
    # Tougher enemies: several hits each.
    "level_7": level("Level 7", [enemy("Enemy A", -1.5, 7, hp=3), enemy("Enemy B", 2, 11, hp=4), finish(15)]),
    # Everything together.
    "level_8": level("Level 8", [wall("Wall A", 1.5, 4, 4, 0.6), pillar("Pillar", -2, 9),
                                 enemy("Enemy A", -1.5, 6, hp=2), enemy("Enemy B", 2.5, 9, hp=2),
                                 enemy("Enemy C", 0, 13, hp=3), draw_point("Draw Point", 0, 10, ["Enemy B"]),
                                 finish(14.5)], length=28),
    # Combo levels: one path through every combo enemy keeps the combo going; the last kill
    # calls in the final combo enemy, whose death ends the level.
    "combo_1": level("Combo 1", [combo_enemy("Enemy A", -1.5, 6), combo_enemy("Enemy B", 1.5, 9),
                                 combo_enemy("Enemy C", -1, 12)] + final_combo_enemy(4.5, 18, 0, 15),
                     length=24, ltype="COMBO"),
    "combo_2": level("Combo 2", [pillar("Pillar", 0, 5), combo_enemy("Enemy A", -2.5, 7),
                                 combo_enemy("Enemy B", 2.5, 8), combo_enemy("Enemy C", 0, 11),
                                 combo_enemy("Enemy D", -2, 14)] + final_combo_enemy(-4.5, 19, 1, 16),
                     length=26, ltype="COMBO"),
    "combo_3": level("Combo 3", [wall("Wall", 1.5, 5, 4, 0.6), combo_enemy("Enemy A", -2, 8),
                                 combo_enemy("Enemy B", 2.5, 10), combo_enemy("Enemy C", -1, 13),
                                 combo_enemy("Enemy D", 2, 15), combo_enemy("Enemy E", -2.5, 17)] +
                     final_combo_enemy(4.5, 21, -0.5, 15), length=30, ltype="COMBO"),
    # Shootouts: the path-drawing half ends at a shootout trigger; the first-person half is
    # fought against gunmen behind crates, some running in.
    "shootout_1": level("Shootout 1", [enemy("Enemy A", 1.5, 6), enemy("Enemy B", -2, 10), shootout_trigger(14),
                                       crate("Crate A", -2, 22), crate("Crate B", 2.5, 23), backdrop(29)] +
                        gunman("Gunman A", -2, 23.2) + gunman("Gunman B", 2.5, 24.2) + gunman("Gunman C", 0, 26),
                        width=24, length=38),
    "shootout_2": level("Shootout 2", [wall("Wall", -0.5, 5, 5, 0.6), enemy("Enemy A", 0, 9), enemy("Enemy B", 3, 11),
                                       shootout_trigger(15), crate("Crate A", -3, 23), crate("Crate B", 1, 24, w=1.6),
                                       backdrop(30),
                                       spawner("Right Door", 7, 26, [(4.5, 26), (3, 24.5)], 2)] +
                        gunman("Gunman A", -3, 24.2) + gunman("Gunman B", 1, 25.4, run_to=(-0.5, 25.4)),
                        width=24, length=38),
    "shootout_3": level("Shootout 3", [pillar("Pillar A", -1.5, 4), pillar("Pillar B", 1.5, 4),
                                       enemy("Enemy A", 0, 8, hp=2), enemy("Enemy B", -3, 10), shootout_trigger(14, timer=35),
                                       crate("Crate A", -3.5, 22), crate("Crate B", 0, 23.5), crate("Crate C", 3.5, 22),
                                       spawner("Left Door", -7, 25, [(-5, 25), (-2, 26)], 2, delay=0.5)] +
                        split_backdrop(30, 1.5) + door_spawner("Back Door", 1.5, 30, 2, delay=1.5) +
                        gunman("Gunman A", -3.5, 23.2, hp=3) + gunman("Gunman B", 3.5, 23.2) +
                        gunman("Gunman C", 0, 27, run_to=(0, 24.7)),
                        width=24, length=38),
}


def main():
    PARTS["parts/combo_enemy"] = combo_enemy_template(final=False)
    PARTS["parts/final_combo_enemy"] = combo_enemy_template(final=True)
    for rel, obj in PARTS.items():
        write(os.path.join("levels", rel + ".json"), obj)
    for name, obj in LEVELS.items():
        write(os.path.join("levels", name + ".json"), obj)
    write("catalogue/level_data.json", {
        "$type": "LevelData",
        "tutorialLevels": ["levels/tutorial_1", "levels/tutorial_2"],
        # The combo levels come in among the others, once the basics have been played.
        # The shootouts too, each after a few path-drawing levels.
        "levels": ["levels/level_%d" % i for i in range(1, 4)] + ["levels/combo_1", "levels/shootout_1"] +
                  ["levels/level_%d" % i for i in range(4, 7)] + ["levels/combo_2", "levels/shootout_2"] +
                  ["levels/level_%d" % i for i in range(7, 9)] + ["levels/combo_3", "levels/shootout_3"],
        "missionSelectLevel": "levels/mission_select",
        "missionLevels": [],
        "HideMissionsUntilLevel": 5,
    })


if __name__ == "__main__":
    main()
