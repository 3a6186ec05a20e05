#!/usr/bin/env python3
"""Writes the shootout's special enemies, each from the shootout gunman (make_shootout.py, run
first): the sword fighter, the talking villain of choice shootouts, the minigun boss and the
walking targets that carry a coin reward; their clips, controllers and materials.

Run from the repository root: python3 tools/shootout/make_shootout_enemies.py
"""
import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_shootout import ROOT, keys, mesh, write  # noqa: E402

MATERIALS = {
    "shootout_melee_suit": {"shader": "lit", "color": "#2B2B2B"},
    "shootout_melee_band": {"shader": "lit", "color": "#B81E1E"},
    "shootout_blade": {"shader": "lit", "color": "#D8DDE3"},
    "shootout_villain_suit": {"shader": "lit", "color": "#E8E2D0"},
    "shootout_villain_tie": {"shader": "lit", "color": "#A3161E"},
    "shootout_boss_suit": {"shader": "lit", "color": "#4B5A2E"},
    "shootout_minigun": {"shader": "lit", "color": "#2A2C30"},
    "shootout_target_vest": {"shader": "lit", "color": "#E07A1F"},
    "shootout_bubble_text": {"shader": "lit", "color": "#202020"},
}


def gunman():
    with open(os.path.join(ROOT, "templates", "shootout", "shootout_enemy.json")) as f:
        return json.load(f)


def node(t, path):
    o = t
    for name in path.split("/"):
        o = next(ch for ch in o["children"] if ch["name"] == name)
    return o


def recolour(o, old, new):
    for c in o.get("components", []):
        if "materials" in c:
            c["materials"] = [new if m == old else m for m in c["materials"]]
        if c.get("material") == old:
            c["material"] = new
    for ch in o.get("children", []):
        recolour(ch, old, new)


def component(t, kind):
    return next(c for c in t["components"] if c["type"] == kind)


def drop_rifle(t):
    arm = node(t, "Model/Hips/Arm R")
    arm["children"] = [ch for ch in arm["children"] if ch["name"] != "Rifle"]


def stance(name, length, arm_r, arm_l, loop=True, hips=None, events=None):
    tracks = [{"path": "Model/Hips/Arm R", "rotation": keys(*arm_r)},
              {"path": "Model/Hips/Arm L", "rotation": keys(*arm_l)}]
    if hips:
        tracks.append({"path": "Model/Hips", "position": keys(*hips)})
    clip = {"name": name, "length": length, "loop": loop, "tracks": tracks}
    if events:
        clip["events"] = events
    return clip


def controller(name, states, transitions, default="Idle"):
    return {"name": name,
            "parameters": [{"name": "Moving", "type": "bool", "default": False},
                           {"name": "Crouching", "type": "bool", "default": False},
                           {"name": "UsingPistol", "type": "bool", "default": False}],
            "layers": [{"name": "Base", "default_state": default,
                        "states": [{"name": n, "clip": c} for n, c in states],
                        "transitions": [{"from": a, "to": b, "exit_time": 1.0, "duration": 0.05}
                                        for a, b in transitions]}]}


HIT_STATES = [("Hit Reaction 1", "shootout_enemy_hit_1"), ("Hit Reaction 2", "shootout_enemy_hit_2"),
              ("Moving Hit Reaction", "shootout_enemy_hit_1"), ("Electrocuted", "shootout_enemy_electrocuted")]


# ---- The sword fighter -------------------------------------------------------------------------

def melee_clips():
    # The blade comes out of the scabbard over the shoulder, then is held high, ready.
    draw = stance("shootout_melee_draw", 0.6, [(0, [0, 0, 8]), (0.25, [-170, 0, 10]), (0.6, [-120, 0, 20])],
                  [(0, [0, 0, -4]), (0.6, [-40, 20, 0])], loop=False)
    # Two cuts, high to low from either side; the blow lands at its hit frame (ApplyDamage).
    cut1 = stance("shootout_melee_attack_1", 0.55, [(0, [-150, 0, 30]), (0.18, [-160, 0, 40]), (0.3, [20, 0, -30]),
                                                    (0.55, [-120, 0, 20])],
                  [(0, [-40, 20, 0]), (0.55, [-40, 20, 0])], loop=False,
                  hips=[(0, [0, 0.95, 0]), (0.3, [0, 0.9, 0.25]), (0.55, [0, 0.95, 0])],
                  events=[{"time": 0.3, "operation": "ApplyDamage"}])
    cut2 = stance("shootout_melee_attack_2", 0.55, [(0, [-120, 0, -20]), (0.18, [-100, 0, -60]), (0.3, [-20, 0, 60]),
                                                    (0.55, [-120, 0, 20])],
                  [(0, [-40, 20, 0]), (0.55, [-40, 20, 0])], loop=False,
                  hips=[(0, [0, 0.95, 0]), (0.3, [0, 0.9, 0.25]), (0.55, [0, 0.95, 0])],
                  events=[{"time": 0.3, "operation": "ApplyDamage"}])
    ctrl = controller("shootout_melee_controller",
                      [("Idle", "enemy_idle"), ("Aim", "enemy_idle"), ("Run", "enemy_run"),
                       ("Draw Katana", "shootout_melee_draw"), ("Attack 1", "shootout_melee_attack_1"),
                       ("Attack 2", "shootout_melee_attack_2")] + HIT_STATES,
                      [("Draw Katana", "Run"), ("Attack 1", "Run"), ("Attack 2", "Run"),
                       ("Hit Reaction 1", "Run"), ("Hit Reaction 2", "Run"), ("Moving Hit Reaction", "Run")])
    return [draw, cut1, cut2, ctrl]


def melee_enemy():
    t = gunman()
    t["name"] = "Shootout Melee Enemy"
    recolour(t, "materials/enemy_suit", "materials/shootout_melee_suit")
    drop_rifle(t)
    c = component(t, "ShootoutEnemy")
    c["type"] = "ShootoutMeleeEnemy"
    c.update({"movementSpeed": 3.4, "weaponFireRate": 0, "attackDamage": 3, "attackRange": 2.4,
              "attackDelay": 1.1, "HeadshotText": "CLEAN CUT!"})
    del c["muzzleFlash"]
    component(t, "Animator")["controller"] = "animation/shootout_melee_controller"
    head = node(t, "Model/Hips/Head")
    head["children"] = [ch for ch in head.get("children", []) if ch["name"] != "Sunglasses"]
    head["children"].append(mesh("Headband", "box", "materials/shootout_melee_band", [0, 0.25, 0], [1.04, 0.18, 1.04]))
    c.pop("sunglasses", None)
    arm = node(t, "Model/Hips/Arm R")
    arm["children"].append({"name": "Katana", "position": [0, -0.55, 0.05], "children": [
        mesh("Hilt", "box", "materials/shootout_melee_band", [0, 0, 0], [0.05, 0.2, 0.05]),
        mesh("Guard", "box", "materials/fps_gun_sight", [0, -0.11, 0], [0.14, 0.025, 0.1]),
        mesh("Blade", "box", "materials/shootout_blade", [0, -0.56, 0.02], [0.03, 0.85, 0.08])]})
    return t


# ---- The villain -------------------------------------------------------------------------------

def villain_controller():
    return controller("shootout_villain_controller",
                      [("Idle", "shootout_villain_talk"), ("Pistol Idle", "shootout_villain_talk"),
                       ("Pistol Shoot", "enemy_aim"), ("Aim", "enemy_aim"), ("Run", "enemy_run")] + HIT_STATES,
                      [("Hit Reaction 1", "Pistol Shoot"), ("Hit Reaction 2", "Pistol Shoot"),
                       ("Moving Hit Reaction", "Pistol Shoot")])


def villain_clips():
    # Talking with his hands, the pistol waved about in the right.
    talk = stance("shootout_villain_talk", 1.6, [(0, [-30, 0, 10]), (0.8, [-55, 15, 20]), (1.6, [-30, 0, 10])],
                  [(0, [-20, -10, -10]), (0.8, [-45, -30, -20]), (1.6, [-20, -10, -10])],
                  hips=[(0, [0, 0.95, 0]), (0.8, [0, 0.97, 0]), (1.6, [0, 0.95, 0])])
    return [talk, villain_controller()]


def villain():
    t = gunman()
    t["name"] = "Shootout Villain"
    recolour(t, "materials/enemy_suit", "materials/shootout_villain_suit")
    c = component(t, "ShootoutEnemy")
    c["type"] = "ShootoutEnemyVillain"
    c.update({"maxHP": 3, "usesPistol": True, "weaponFireRate": 1.2, "textBubble": "Text Bubble",
              "HeadshotText": "NOT SO TOUGH!"})
    component(t, "Animator")["controller"] = "animation/shootout_villain_controller"
    rifle = node(t, "Model/Hips/Arm R/Rifle")
    rifle["position"] = [0, -0.55, 0.08]
    rifle["children"][0] = mesh("Pistol Mesh", "box", "materials/hero_gun", [0, -0.05, 0.04], [0.06, 0.12, 0.2])
    rifle["children"][1]["position"] = [0, -0.05, 0.16]
    rifle["children"][1]["rotation"] = [0, 0, 0]
    body = node(t, "Model/Hips")
    body["children"].append(mesh("Tie", "box", "materials/shootout_villain_tie", [0, 0.45, 0.16], [0.08, 0.3, 0.02]))
    # The speech bubble over his head: three dots of a scornful answer.
    t["children"].append(dict(mesh("Text Bubble", "sphere", "materials/enemy_white", [0.55, 2.35, 0], [0.7, 0.45, 0.12]),
                              active=False, children=[
                                  mesh("Dot %d" % i, "sphere", "materials/shootout_bubble_text",
                                       [x, 0, 0.6], [0.16, 0.22, 0.3]) for i, x in ((1, -0.25), (2, 0), (3, 0.25))]))
    return t


# ---- The minigun boss --------------------------------------------------------------------------

def boss_clips():
    # Firing from the hip, the body shaking with the gun.
    shoot = stance("shootout_boss_minigun", 0.2, [(0, [-70, -10, 0]), (0.1, [-72, -10, 0]), (0.2, [-70, -10, 0])],
                   [(0, [-75, 30, 0]), (0.1, [-77, 30, 0]), (0.2, [-75, 30, 0])],
                   hips=[(0, [0, 0.95, 0]), (0.1, [0, 0.94, -0.02]), (0.2, [0, 0.95, 0])])
    ctrl = controller("shootout_boss_controller",
                      [("Idle", "enemy_idle"), ("Aim", "shootout_boss_minigun"), ("Run", "enemy_run"),
                       ("Minigun Shoot", "shootout_boss_minigun"), ("Electrocuted", "shootout_enemy_electrocuted")], [])
    return [shoot, ctrl]


def boss():
    t = gunman()
    t["name"] = "Shootout Boss"
    t["scale"] = 1.3
    recolour(t, "materials/enemy_suit", "materials/shootout_boss_suit")
    drop_rifle(t)
    c = component(t, "ShootoutEnemy")
    c["type"] = "ShootoutBoss"
    c.update({"maxHP": 9, "movementSpeed": 3.5, "weaponFireRate": 6, "rotationSpeed": 3,
              "waypointTreshold": 0.6, "minigun": "Model/Hips/Minigun", "force": 30,
              "muzzleFlash": "Model/Hips/Minigun/Muzzle", "HeadshotText": "ARMOURED!"})
    component(t, "Animator")["controller"] = "animation/shootout_boss_controller"
    t["components"].append({"type": "NavMeshAgent", "speed": 3.5, "acceleration": 20, "angularSpeed": 360,
                            "radius": 0.45, "height": 2.2, "stoppingDistance": 0.1})
    head = node(t, "Model/Hips/Head")
    next(x for x in head["components"] if x["type"] == "EnemyHead")["disableInstantKill"] = True
    head["children"].append(mesh("Helmet", "sphere", "materials/shootout_minigun", [0, 0.2, 0], [1.08, 0.75, 1.08]))
    hips = node(t, "Model/Hips")
    barrels = [mesh("Barrel %d" % i, "cylinder", "materials/shootout_minigun", [x, y, 0.5], [0.05, 0.45, 0.05],
                    rotation=[90, 0, 0]) for i, (x, y) in enumerate([(-0.04, 0.04), (0.04, 0.04), (-0.04, -0.04), (0.04, -0.04)])]
    hips["children"].append({"name": "Minigun", "position": [0.1, 0.3, 0.35], "components": [
        {"type": "Rigidbody", "mass": 12, "isKinematic": True},
        {"type": "BoxCollider", "center": [0, 0, 0.3], "size": [0.25, 0.25, 1.0], "enabled": False}],
        "children": barrels + [
            mesh("Drum", "box", "materials/shootout_minigun", [0, -0.02, 0.05], [0.24, 0.24, 0.4]),
            mesh("Ammo Box", "box", "materials/fps_gun_sight", [-0.18, -0.1, 0.05], [0.14, 0.18, 0.26]),
            {"name": "Muzzle", "position": [0, 0, 0.96],
             "components": [{"type": "ParticleSystem", "settings": {
                 "startColor": "#FFD24A", "burstCount": 18, "lifetime": 0.06, "speed": 3, "size": 0.14,
                 "gravity": 0, "spreadDegrees": 20}}]}]})
    return t


# ---- The walking target ------------------------------------------------------------------------

def target_clips():
    walk = {"name": "shootout_walk", "length": 1.0, "loop": True, "tracks": [
        {"path": "Model/Hips", "position": keys((0, [0, 0.95, 0]), (0.25, [0, 0.97, 0]), (0.5, [0, 0.95, 0]),
                                                (0.75, [0, 0.97, 0]), (1.0, [0, 0.95, 0]))},
        {"path": "Model/Hips/Leg L", "rotation": keys((0, [20, 0, 0]), (0.5, [-20, 0, 0]), (1.0, [20, 0, 0]))},
        {"path": "Model/Hips/Leg R", "rotation": keys((0, [-20, 0, 0]), (0.5, [20, 0, 0]), (1.0, [-20, 0, 0]))},
        {"path": "Model/Hips/Arm L", "rotation": keys((0, [-15, 0, 0]), (0.5, [15, 0, 0]), (1.0, [-15, 0, 0]))},
        {"path": "Model/Hips/Arm R", "rotation": keys((0, [15, 0, 0]), (0.5, [-15, 0, 0]), (1.0, [15, 0, 0]))}]}
    ctrl = controller("shootout_target_controller",
                      [("Idle", "enemy_idle"), ("Walk", "shootout_walk"), ("Run", "enemy_run"),
                       ("Aim", "enemy_idle")] + HIT_STATES, [])
    return [walk, ctrl]


def sniper_target():
    t = gunman()
    t["name"] = "Shootout Target"
    recolour(t, "materials/enemy_suit", "materials/shootout_target_vest")
    drop_rifle(t)
    c = component(t, "ShootoutEnemy")
    c["type"] = "SniperShootoutEnemy"
    c.update({"maxHP": 1, "weaponFireRate": 0, "movementType": "WALKING", "walkingSpeed": 1.4,
              "runningSpeed": 3.5, "stationaryReward": 10, "walkingReward": 20, "runningReward": 30,
              "cashPerIcon": 10, "cashIconPrefab": "templates/ui/cash_icon", "HeadshotText": "BONUS!"})
    del c["muzzleFlash"]
    component(t, "Animator")["controller"] = "animation/shootout_target_controller"
    t["components"].append({"type": "NavMeshAgent", "speed": 1.4, "acceleration": 10, "angularSpeed": 240,
                            "radius": 0.35, "height": 1.9})
    # A gold coin turning over his head says he pays.
    t["children"].append({"name": "Coin", "position": [0, 2.45, 0], "components": [{"type": "LookAtCamera"}],
                          "children": [mesh("Disc", "cylinder", "materials/fps_gun_sight", [0, 0, 0], [0.32, 0.04, 0.32],
                                            rotation=[90, 0, 0])]})
    return t


def main():
    for name, m in MATERIALS.items():
        write("materials/%s.json" % name, m)
    for clip in melee_clips() + villain_clips() + boss_clips() + target_clips():
        write("animation/%s.json" % clip["name"], clip)
    write("templates/shootout/melee_enemy.json", melee_enemy())
    write("templates/shootout/villain.json", villain())
    write("templates/shootout/boss.json", boss())
    write("templates/shootout/sniper_target.json", sniper_target())


if __name__ == "__main__":
    main()
