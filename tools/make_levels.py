#!/usr/bin/env python3
"""Writes the path-drawing levels (data/levels/*.json), their shared parts (data/levels/parts/)
and the level catalogue (data/catalogue/level_data.json) from the short descriptions below.
Layers by name (the game's layer table): "Ground" for waypoint rays, "Enemy" for the runner's
search, "Obstacle" for walls and pillars.
The hero stands at the origin and the level runs along +z; the drawing view sees about x in
[-4, 4] near the hero and z up to about 15 (further on wide levels, which pan along x).
The drawing view shows about 8 m ahead of where the runner rests (the start, or where a burst,
an execution, a hostage or a draw point stopped him; a run that meets nothing ends back at its
start), so an exit must lie within that of every resting place: exits stay at z 15 or nearer,
and on levels whose enemies only fall to bursts within about 3.5 m of the first enemy."""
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
         "enemyLM": [ENEMY], "attackRadius": 4.5, "sunglasses": "Model/Hips/Head/Sunglasses"},
        {"type": "Animator", "controller": "animation/hero_controller"},
        # The arrow at the screen's edge while the hero is out of view.
        {"type": "PositionUIMarker", "_indicatorPrefab": "templates/ui/marker_indicator",
         "_xBoundsFactor": 0.85, "_yBoundsFactor": 0.85, "positionTreshold": [0.95, 0.95]}],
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


def enemy(name, x, z, hp=1, yaw=180, execution=None, **fields):
    # The enemy templates stand on their feet (origin at the ground); tougher ones carry a
    # health bar. `execution` names the template under templates/executions/ the runner plays
    # on this enemy (a locked one is replaced by a starting one unless ForcePlayExecution);
    # without one the runner fires a burst.
    template = "templates/enemies/enemy" if hp <= 1 else "templates/enemies/tough_enemy"
    values = {"maxHP": hp}
    if execution:
        values["ExecutionPrefab"] = "templates/executions/" + execution
    values.update(fields)
    return {"template": template, "name": name, "position": [x, 0, z], "rotation": [0, yaw, 0],
            "set": {"Enemy": values}}


def special_group(name, x, z):
    # Two enemies executed together: they are never attacked one by one; the runner entering
    # the trigger between them plays the two-victim template at the group's place.
    return {"name": name, "position": [x, 0, z], "children": [
        enemy(name + " L", -0.7, 0.6, execution="double_take", DisableExecution=True),
        enemy(name + " R", 0.7, 0.6, execution="double_take", DisableExecution=True),
        {"name": "Special Execution Trigger", "position": [0, BODY_Y, 0],
         "components": [{"type": "SphereCollider", "radius": 1.0, "isTrigger": True},
                        {"type": "SpecialExecutionTrigger"}]}]}


def execution_modifier(z, width):
    # A strip across the floor: the next execution keeps its camera and freezes the frame.
    return {"name": "Execution Modifier", "position": [0, BODY_Y, z],
            "components": [{"type": "BoxCollider", "size": [width, 1.8, 0.6], "isTrigger": True},
                           {"type": "ExecutionModifier", "applyPairedCamera": True, "applySlowMotion": True}],
            "children": [mesh("Marker", "box", "materials/sample_orange", position=[0, -0.88, 0],
                              scale=[width, 0.02, 0.15])]}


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


def boss_scene(x, z):
    # The opening scene of a boss level (tools/boss/make_boss.py): the boss executes a victim
    # at (x, z) and runs off along +z; the ring at the hero's feet shows when the player may draw.
    return [dict(mesh("Start Marker", "cylinder", "materials/sample_orange", position=[0, 0.02, 0],
                      scale=[1.3, 0.02, 1.3])),
            {"template": "templates/boss/boss_scene", "name": "Boss Scene", "position": [x, 0, z],
             "set": {"Boss:ExecutionBoss": {"drawPoint": "Start Marker"}}}]


def vault(z, width):
    # A low barrier across the floor with a cut-scene trigger before it: the runner who reaches
    # the trigger is locked and vaults the barrier (animation/vault_cutscene).
    return [wall("Barrier", 0, z, width, 0.4, h=0.8),
            {"name": "Vault Trigger", "position": [0, 1, z - 0.8],
             "components": [{"type": "BoxCollider", "size": [width, 2, 0.6], "isTrigger": True},
                            {"type": "CutscenePlayer", "cutscene": "animation/vault_cutscene",
                             "bindings": [{"track": "Runner", "target": "Hero"}]},
                            {"type": "TimelineHandler", "timeline": "Vault Trigger", "backOffset": 0.4,
                             "sameYPosition": True}]}]


def level(name, objects, width=12, length=26, wide=False, fixed=False, ltype="EXECUTE"):
    settings = {"type": "LevelSettings", "LevelType": ltype}
    if wide:
        settings["MoveCameraOnXAxis"] = True
    if fixed:
        settings["FixedDrawPosition"] = True
    hero = {"name": "Hero", "template": "levels/parts/hero"}
    if ltype == "BOSS":
        # The hero's "!" bubble, shown when the boss has run off; the hip bone for cut-scenes.
        hero["children"] = [dict(mesh("Text Bubble", "sphere", "materials/enemy_white",
                                      position=[0.45, 1.35, 0], scale=[0.42, 0.32, 0.1]),
                                 active=False, children=[
                                     mesh("Mark", "box", "materials/enemy_alert", position=[0, 0.05, -0.6],
                                          scale=[0.12, 0.55, 0.4])])]
        hero["set"] = {"Player": {"textBubble": "Hero/Text Bubble", "RootBone": "Hero/Model/Hips"}}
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

# One first-person player per gun of the gun shop, indexed by GunType.
FPS_GUNS = ["templates/shootout/fps_%s" % g for g in
            ("pistol_1", "pistol_2", "smg_1", "smg_2", "rifle_1", "rifle_2")]


def shootout_trigger(z, timer=30):
    return {"name": "Shootout Trigger", "position": [0, 0.5, z],
            "components": [{"type": "BoxCollider", "size": [6, 1, 1], "isTrigger": True},
                           {"type": "ShootoutTrigger", "FPSPlayerPrefabs": FPS_GUNS,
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


# ---- Shootout specials --------------------------------------------------------------------------
# Sword fighters, walking targets that pay coins, the talking villain of a choice shootout and
# the minigun boss (templates from tools/shootout/make_shootout_enemies.py). The boss and the
# targets walk the arena's navigation mesh.

def arena_nav(z0, z1, width=18):
    return {"name": "Arena Nav", "components": [{"type": "NavMeshSurface", "agentRadius": 0.45, "agentHeight": 2.2,
                                                 "boxes": [{"center": [0, -0.5, (z0 + z1) / 2],
                                                            "size": [width, 1, z1 - z0]}]}]}


def special(template, component, name, x, z, yaw=180, **fields):
    return {"template": "templates/shootout/" + template, "name": name, "position": [x, 0, z],
            "rotation": [0, yaw, 0], "set": {component: fields}} if fields else \
           {"template": "templates/shootout/" + template, "name": name, "position": [x, 0, z],
            "rotation": [0, yaw, 0]}


def swordsman(name, x, z, **fields):
    return special("melee_enemy", "ShootoutMeleeEnemy", name, x, z, **fields)


def target(name, points, movement="WALKING"):
    # A target walking back and forth along `points` (x, z); it starts on the first.
    (x, z) = points[0]
    return [{"name": name + " Path", "children": [{"name": "P%d" % i, "position": [px, 0, pz]}
                                                  for i, (px, pz) in enumerate(points)]},
            special("sniper_target", "SniperShootoutEnemy", name, x, z, yaw=90, movementType=movement,
                    waypointsParent=name + " Path")]


def boss(name, x, z, points, hp=9):
    return [{"name": name + " Points", "children": [{"name": "P%d" % i, "position": [px, 0, pz]}
                                                    for i, (px, pz) in enumerate(points)]},
            special("boss", "ShootoutBoss", name, x, z, maxHP=hp, waypoint=name + " Points")]


def patrol(name, points, x, z):
    # A block that patrols back and forth across the floor; the runner stumbles over it.
    return [{"name": name + " Path", "children": [{"name": "P%d" % i, "position": [px, 0, pz]}
                                                  for i, (px, pz) in enumerate(points)]},
            {"name": name, "layer": WALL, "position": [x, 0.45, z], "scale": [0.9, 0.9, 0.9],
             "components": [{"type": "BoxCollider"}, {"type": "MeshFilter", "mesh": "box"},
                            {"type": "MeshRenderer", "materials": ["materials/shootout_barrier"]},
                            {"type": "WaypointObstacle", "movementSpeed": 1.5, "rotationSpeed": 5,
                             "waypointsParent": name + " Path", "waypointDistanceTreshold": 0.15,
                             "waypointEndDelay": 0.8}]}]


def disguise(x, z):
    return {"name": "Disguise", "position": [x, 0.6, z],
            "components": [{"type": "BoxCollider", "size": [1.4, 1.2, 1.4], "isTrigger": True}, {"type": "Disguise"}],
            "children": [mesh("Hat", "cylinder", "materials/enemy_suit", position=[0, 0.1, 0], scale=[0.45, 0.2, 0.45]),
                         mesh("Brim", "cylinder", "materials/enemy_suit", position=[0, 0, 0], scale=[0.7, 0.03, 0.7])]}


# ---- Hostages and barrels (templates/hostage, tools/hostage/) ----------------------------------
# A free hostage waits for the runner to touch it and then follows him; a guarded one stands by
# a shootout gunman and flees once he is hit. A shootout barrel blows up the gunmen around it.

def hostage(name, x, z, yaw=180):
    return {"template": "templates/hostage/hostage", "name": name, "position": [x, 0, z],
            "rotation": [0, yaw, 0]}


def guarded_hostage(name, x, z, guard, yaw=180):
    return {"template": "templates/hostage/hostage", "name": name, "position": [x, 0, z],
            "rotation": [0, yaw, 0], "set": {"Hostage": {"enemy": guard}}}


def explosive_barrel(name, x, z):
    return {"template": "templates/hostage/explosive_barrel", "name": name, "position": [x, 0, z]}


HOSTAGE_LEVELS = {
    # Two hostages to collect on the way to the finish line; the guards are optional.
    "hostage_1": level("Hostage 1", [hostage("Hostage A", -2.5, 6), enemy("Enemy A", 2, 8),
                                     hostage("Hostage B", 1.5, 11), enemy("Enemy B", -2, 12.5), finish(14)],
                       ltype="HOSTAGE"),
    # A free hostage before the shootout; in the shootout a gunman holds a hostage at his side
    # (a hostage to spare) and a barrel stands among the others.
    "hostage_2": level("Hostage 2", [hostage("Hostage A", 2, 5.5), enemy("Enemy A", -1.5, 7),
                                     shootout_trigger(10.5), crate("Crate A", -3, 22), crate("Crate B", 3, 22.5),
                                     explosive_barrel("Barrel", -1.2, 24.6), backdrop(29)] +
                       gunman("Gunman A", -2, 25) + gunman("Gunman B", 2.2, 24.2) +
                       gunman("Gunman C", 0.2, 26.5) + [guarded_hostage("Held", 1.3, 26.6, "Gunman C")],
                       width=24, length=38, ltype="HOSTAGE"),
}

LEVELS = {
    "tutorial_1": level("Tutorial 1", [enemy("Enemy", 0, 8), finish(14)]),
    "tutorial_2": level("Tutorial 2", [enemy("Enemy A", -2, 7), enemy("Enemy B", 2.5, 11, execution="double_tap"),
                                       finish(15)]),
    # Open floor, two enemies; the strip at the start makes the first execution keep its camera
    # and freeze the frame.
    "level_1": level("Level 1", [execution_modifier(1.2, 12), enemy("Enemy A", 1.5, 6, execution="knee_strike"),
                                 enemy("Enemy B", -2, 10, execution="double_tap", EnableExecutionCamera=True),
                                 finish(15)]),
    # A wall across the middle: the path goes round it.
    "level_2": level("Level 2", [wall("Wall", -0.5, 5, 5, 0.6), enemy("Enemy A", 0, 9, execution="pistol_whip"),
                                 enemy("Enemy B", 3, 12, execution="spin_kick"),
                                 enemy("Enemy C", -3, 12, execution="elbow_drop"), finish(15)]),
    # Pillars between the hero and the enemies; the far enemy's execution brings two combo
    # enemies that the hero shoots down.
    "level_3": level("Level 3", [pillar("Pillar A", -1.5, 4), pillar("Pillar B", 1.5, 4),
                                 pillar("Pillar C", 0, 8),
                                 enemy("Enemy A", 0, 11, execution="crossfire", ForcePlayExecution=True),
                                 enemy("Enemy B", -3, 7, execution="leg_sweep", EnableFreezeFrameCamera=True),
                                 enemy("Enemy C", 3, 10, execution="double_tap"), finish(16)]),
    # A draw point that opens once the first enemy is down.
    "level_4": level("Level 4", [enemy("Enemy A", 0, 6, execution="close_burst"),
                                 draw_point("Draw Point", 0, 4.5, ["Enemy A"]),
                                 enemy("Enemy B", -2.5, 12, execution="shoulder_charge"),
                                 enemy("Enemy C", 2.5, 14, execution="knee_strike"), finish(18)], length=30),
    # A wide level: the drawing view pans along x.
    # After an execution the drawing view frames the executed enemy's spot, so only the last
    # enemy of the usual order (A, C, B) is executed here: the others would leave the view.
    "level_5": level("Level 5", [enemy("Enemy A", -6, 6),
                                 enemy("Enemy B", 6, 7, execution="spin_kick", ForcePlayExecution=True,
                                       EnableFreezeFrameCamera=True),
                                 enemy("Enemy C", 0, 11), wall("Wall", 3, 3, 0.6, 3), finish(15)],
                     width=22, wide=True),
    # A fixed drawing position: the drawing view always returns to the level start. Past the
    # wall two guards stand together: running at them plays their special execution.
    "level_6": level("Level 6", [enemy("Enemy A", -2, 6, execution="double_tap"), enemy("Enemy B", 2, 9),
                                 wall("Wall", 0, 7.5, 3, 0.5), special_group("Guard Pair", 0, 11.2),
                                 finish(14)], fixed=True),
    # Tougher enemies: several hits each.
    "level_7": level("Level 7", [enemy("Enemy A", -1.5, 7, hp=3), enemy("Enemy B", 2, 11, hp=4), finish(15)]),
    # Everything together.
    "level_8": level("Level 8", [wall("Wall A", 1.5, 4, 4, 0.6), pillar("Pillar", -2, 9),
                                 enemy("Enemy A", -1.5, 6, hp=2, execution="elbow_drop"),
                                 enemy("Enemy B", 2.5, 9, hp=2),
                                 enemy("Enemy C", 0, 13, hp=3, execution="knee_strike"),
                                 draw_point("Draw Point", 0, 10, ["Enemy B"]),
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
    # Boss levels: the boss executes a victim before the player may draw, runs off, and his
    # men are left to the hero.
    "boss_1": level("Boss 1", boss_scene(0, 7) + [enemy("Enemy A", -2.5, 10), enemy("Enemy B", 2.5, 12.5),
                                                  finish(13.5)], ltype="BOSS"),
    # A barrier to vault (a cut-scene) before the boss's men.
    "boss_2": level("Boss 2", vault(4, 12) + boss_scene(1.5, 9) +
                    [enemy("Enemy A", -2.5, 10.5), enemy("Enemy B", 2.5, 12), enemy("Enemy C", 0, 12.5, hp=2),
                     finish(14)], length=28, ltype="BOSS"),
    # Shootouts: the path-drawing half ends at a shootout trigger; the first-person half is
    # fought against gunmen behind crates, some running in. The trigger stays within the drawing
    # view of the level start: a run whose path ends short of everything glides back there.
    "shootout_1": level("Shootout 1", [enemy("Enemy A", 1.5, 4.5), enemy("Enemy B", -2, 7), shootout_trigger(10.5),
                                       crate("Crate A", -2, 22), crate("Crate B", 2.5, 23), backdrop(29)] +
                        gunman("Gunman A", -2, 23.2) + gunman("Gunman B", 2.5, 24.2) + gunman("Gunman C", 0, 26),
                        width=24, length=38),
    "shootout_2": level("Shootout 2", [wall("Wall", -0.5, 5, 5, 0.6), enemy("Enemy A", 0, 7.5), enemy("Enemy B", 3, 8.5),
                                       shootout_trigger(10.5), crate("Crate A", -3, 23), crate("Crate B", 1, 24, w=1.6),
                                       backdrop(30),
                                       spawner("Right Door", 7, 26, [(4.5, 26), (3, 24.5)], 2)] +
                        gunman("Gunman A", -3, 24.2) + gunman("Gunman B", 1, 25.4, run_to=(-0.5, 25.4)),
                        width=24, length=38),
    "shootout_3": level("Shootout 3", [pillar("Pillar A", -1.5, 4), pillar("Pillar B", 1.5, 4),
                                       enemy("Enemy A", 0, 6.5, hp=2), enemy("Enemy B", -3, 8), shootout_trigger(10.5, timer=35),
                                       crate("Crate A", -3.5, 22), crate("Crate B", 0, 23.5), crate("Crate C", 3.5, 22),
                                       spawner("Left Door", -7, 25, [(-5, 25), (-2, 26)], 2, delay=0.5)] +
                        split_backdrop(30, 1.5) + door_spawner("Back Door", 1.5, 30, 2, delay=1.5) +
                        gunman("Gunman A", -3.5, 23.2, hp=3) + gunman("Gunman B", 3.5, 23.2) +
                        gunman("Gunman C", 0, 27, run_to=(0, 24.7)),
                        width=24, length=38),
    # Sword fighters charge the hero (each blow takes time off the clock) while targets that
    # pay coins walk the back of the arena; a patrolling block and a disguise on the way there.
    "shootout_4": level("Shootout 4", [disguise(0.3, 1.6), enemy("Enemy A", 1.5, 5), enemy("Enemy B", -2, 7.5),
                                       shootout_trigger(10.5, timer=40), arena_nav(18, 31),
                                       crate("Crate A", -3.5, 22), crate("Crate B", 3.5, 22.5), backdrop(31)] +
                        patrol("Patrol", [(4.5, 2), (4.5, 6), (4.5, 9)], 4.5, 2) +
                        [swordsman("Swordsman A", -1, 26), swordsman("Swordsman B", 2, 28)] +
                        target("Target A", [(-5, 28.5), (0, 29), (5, 28.5)]) +
                        target("Target B", [(5, 26.5), (-5, 26.5)]) + gunman("Gunman A", -3.5, 23.2),
                        width=24, length=40),
    # The villain talks before he fights: the weapon choice comes first. His minigun boss
    # fights from three points behind the crates.
    "shootout_5": level("Shootout 5", [enemy("Enemy A", -1.5, 5.5), enemy("Enemy B", 2, 7.5),
                                       shootout_trigger(10.5, timer=50), arena_nav(18, 31),
                                       crate("Crate A", -4, 22.5), crate("Crate B", 4, 22.5), backdrop(31),
                                       special("villain", "ShootoutEnemyVillain", "Villain", 0, 25)] +
                        boss("Boss", 3, 28, [(5, 26), (-5, 26), (0, 28.5)]) +
                        gunman("Gunman A", -4, 23.7) + gunman("Gunman B", 4, 23.7),
                        width=24, length=40),
}


def main():
    PARTS["parts/combo_enemy"] = combo_enemy_template(final=False)
    PARTS["parts/final_combo_enemy"] = combo_enemy_template(final=True)
    for rel, obj in PARTS.items():
        write(os.path.join("levels", rel + ".json"), obj)
    LEVELS.update(HOSTAGE_LEVELS)
    for name, obj in LEVELS.items():
        write(os.path.join("levels", name + ".json"), obj)
    write("catalogue/level_data.json", {
        "$type": "LevelData",
        "tutorialLevels": ["levels/tutorial_1", "levels/tutorial_2"],
        # The combo levels and the shootouts come in among the others, once the basics have been
        # played; the boss levels close the list.
        "levels": ["levels/level_%d" % i for i in range(1, 4)] + ["levels/combo_1", "levels/shootout_1"] +
                  ["levels/level_%d" % i for i in range(4, 7)] + ["levels/combo_2", "levels/shootout_2"] +
                  ["levels/level_%d" % i for i in range(7, 9)] + ["levels/combo_3", "levels/shootout_3"] +
                  ["levels/shootout_4", "levels/shootout_5"] +
                  ["levels/boss_1", "levels/boss_2", "levels/hostage_1", "levels/hostage_2"],
        "missionSelectLevel": "levels/mission_select",
        "missionLevels": [],
        "HideMissionsUntilLevel": 5,
    })


if __name__ == "__main__":
    main()
