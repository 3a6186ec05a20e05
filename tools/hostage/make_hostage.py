#!/usr/bin/env python3
"""Writes the hostage and shootout prop content: the hostage (a civilian in a white shirt and
jeans, hands raised, with a "help" bubble and a rescue ring), its clips (waiting with raised
hands, running, cheering) and controller; the explosive barrel with its pointer, its wreck and
its blast; a loose crate pushed by shots; the cinematic final bullet with its riding camera.

Run from the repository root: python3 tools/hostage/make_hostage.py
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


def mesh(name, shape, material, position, scale, rotation=None, children=None, skinned=False):
    renderer = ({"type": "SkinnedMeshRenderer", "mesh": shape, "materials": ["materials/" + material]}
                if skinned else None)
    comps = [renderer] if skinned else [{"type": "MeshFilter", "mesh": shape},
                                        {"type": "MeshRenderer", "materials": ["materials/" + material]}]
    o = {"name": name, "position": position, "scale": scale, "components": comps}
    if rotation is not None:
        o["rotation"] = rotation
    if children:
        o["children"] = children
    return o


def keys(*pairs):
    return [{"time": t, "value": v} for t, v in pairs]


MATERIALS = {
    "hostage_shirt": {"shader": "lit", "color": "#EDEAE2"},
    "hostage_jeans": {"shader": "lit", "color": "#3F5F8F"},
    "hostage_skin": {"shader": "lit", "color": "#E0AC84"},
    "hostage_hair": {"shader": "lit", "color": "#5A3A22"},
    "hostage_bubble": {"shader": "lit", "color": "#FFFFFF"},
    "hostage_bubble_mark": {"shader": "lit", "color": "#E23B2E"},
    "hostage_ring": {"shader": "lit", "color": "#3CD26B"},
    "barrel_red": {"shader": "lit", "color": "#C8281E"},
    "barrel_band": {"shader": "lit", "color": "#F2C230"},
    "barrel_wreck": {"shader": "lit", "color": "#2C2624"},
    "barrel_arrow": {"shader": "lit", "color": "#FFE04A"},
    "final_bullet_brass": {"shader": "lit", "color": "#D9A441"},
    "loose_crate": {"shader": "lit", "color": "#B58A52"},
}

BLOOD = {"startColor": "#9E1010", "burstCount": 18, "lifetime": 0.6, "speed": 2.2, "size": 0.07,
         "gravity": 1, "spreadDegrees": 60}
BLAST = {"startColor": "#FF9A2E", "burstCount": 60, "lifetime": 0.7, "speed": 6, "size": 0.35,
         "gravity": -0.3, "spreadDegrees": 180}
SMOKE = {"startColor": "#3A3633", "burstCount": 30, "lifetime": 1.6, "speed": 1.4, "size": 0.5,
         "gravity": -0.2, "spreadDegrees": 50}
TRAIL = {"startColor": "#FFE7A0", "rate": 80, "looping": True, "duration": 5, "lifetime": 0.25, "speed": 0.1, "size": 0.02,
         "gravity": 0, "spreadDegrees": 10}

# ---- The hostage -------------------------------------------------------------------------------

HIPS = [0, 0.95, 0]


def hostage_clips():
    # Waiting: both hands up by the head, swaying a little, calling for help.
    wait = {"name": "hostage_wait", "length": 1.6, "loop": True, "tracks": [
        {"path": "Model/Hips", "position": keys((0, HIPS), (0.8, [0, 0.93, 0]), (1.6, HIPS)),
         "rotation": keys((0, [0, 0, -3]), (0.8, [0, 0, 3]), (1.6, [0, 0, -3]))},
        {"path": "Model/Hips/Arm L", "rotation": keys((0, [0, 0, -150]), (0.8, [0, 0, -140]), (1.6, [0, 0, -150]))},
        {"path": "Model/Hips/Arm R", "rotation": keys((0, [0, 0, 150]), (0.8, [0, 0, 140]), (1.6, [0, 0, 150]))}]}
    run = {"name": "hostage_run", "length": 0.56, "loop": True, "tracks": [
        {"path": "Model/Hips", "position": keys((0, HIPS), (0.14, [0, 1.0, 0]), (0.28, HIPS), (0.42, [0, 1.0, 0]),
                                                (0.56, HIPS)),
         "rotation": keys((0, [8, 0, 0]), (0.56, [8, 0, 0]))},
        {"path": "Model/Hips/Leg L", "rotation": keys((0, [40, 0, 0]), (0.28, [-40, 0, 0]), (0.56, [40, 0, 0]))},
        {"path": "Model/Hips/Leg R", "rotation": keys((0, [-40, 0, 0]), (0.28, [40, 0, 0]), (0.56, [-40, 0, 0]))},
        {"path": "Model/Hips/Arm L", "rotation": keys((0, [-45, 0, -8]), (0.28, [40, 0, -8]), (0.56, [-45, 0, -8]))},
        {"path": "Model/Hips/Arm R", "rotation": keys((0, [40, 0, 8]), (0.28, [-45, 0, 8]), (0.56, [40, 0, 8]))}]}
    idle = {"name": "hostage_idle", "length": 2.0, "loop": True, "tracks": [
        {"path": "Model/Hips", "position": keys((0, HIPS), (1.0, [0, 0.94, 0]), (2.0, HIPS))},
        {"path": "Model/Hips/Arm L", "rotation": keys((0, [0, 0, -8]), (2.0, [0, 0, -8]))},
        {"path": "Model/Hips/Arm R", "rotation": keys((0, [0, 0, 8]), (2.0, [0, 0, 8]))}]}
    # Cheering: jumps with both fists pumping above the head.
    cheer = {"name": "hostage_cheer", "length": 0.7, "loop": True, "tracks": [
        {"path": "Model/Hips", "position": keys((0, HIPS), (0.2, [0, 1.25, 0]), (0.4, HIPS), (0.7, HIPS))},
        {"path": "Model/Hips/Arm L", "rotation": keys((0, [0, 0, -170]), (0.2, [0, 0, -130]), (0.4, [0, 0, -170]),
                                                      (0.7, [0, 0, -170]))},
        {"path": "Model/Hips/Arm R", "rotation": keys((0, [0, 0, 170]), (0.2, [0, 0, 130]), (0.4, [0, 0, 170]),
                                                      (0.7, [0, 0, 170]))},
        {"path": "Model/Hips/Leg L", "rotation": keys((0, [0, 0, 0]), (0.2, [-20, 0, 0]), (0.4, [0, 0, 0]))},
        {"path": "Model/Hips/Leg R", "rotation": keys((0, [0, 0, 0]), (0.2, [-20, 0, 0]), (0.4, [0, 0, 0]))}]}
    controller = {"name": "hostage_controller",
                  "parameters": [{"name": "Run", "type": "bool", "default": False}],
                  "layers": [{"name": "Base", "default_state": "Wait", "states": [
                      {"name": "Wait", "clip": "hostage_wait"},
                      {"name": "Idle", "clip": "hostage_idle"},
                      {"name": "Run", "clip": "hostage_run"},
                      {"name": "Cheering", "clip": "hostage_cheer"}],
                      "transitions": [
                          {"from": "Run", "to": "Idle", "duration": 0.15,
                           "conditions": [{"parameter": "Run", "mode": "false"}]},
                          {"from": "Idle", "to": "Run", "duration": 0.15,
                           "conditions": [{"parameter": "Run", "mode": "true"}]}]}]}
    return [wait, run, idle, cheer, controller]


def limb(name, position, length, width, material):
    return {"name": name, "position": position, "children": [
        mesh("Mesh", "capsule", material, [0, -length, 0], [width, length, width], skinned=True)]}


def hostage_model():
    return {"name": "Model", "children": [{"name": "Hips", "position": HIPS, "children": [
        mesh("Body", "capsule", "hostage_shirt", [0, 0.35, 0], [0.48, 0.4, 0.3], skinned=True),
        mesh("Belt", "cylinder", "hostage_jeans", [0, 0.02, 0], [0.44, 0.08, 0.3], skinned=True),
        {"name": "Head", "position": [0, 0.95, 0], "scale": [0.32, 0.32, 0.32], "components": [
            {"type": "MeshFilter", "mesh": "sphere"}, {"type": "MeshRenderer", "materials": ["materials/hostage_skin"]}],
         "children": [mesh("Hair", "sphere", "hostage_hair", [0, 0.22, -0.08], [1.04, 0.7, 1.0]),
                      mesh("Mouth", "box", "hostage_bubble_mark", [0, -0.22, 0.46], [0.28, 0.12, 0.08])]},
        limb("Arm L", [-0.3, 0.62, 0], 0.27, 0.12, "hostage_shirt"),
        limb("Arm R", [0.3, 0.62, 0], 0.27, 0.12, "hostage_shirt"),
        limb("Leg L", [-0.13, 0, 0], 0.45, 0.17, "hostage_jeans"),
        limb("Leg R", [0.13, 0, 0], 0.45, 0.17, "hostage_jeans")]}]}


def hostage():
    bubble = {"name": "Help Bubble", "active": False, "position": [0.55, 2.35, 0], "components": [
        {"type": "LookAtCamera"}], "children": [
        {"name": "Balloon", "components": [
            {"type": "TweenScale", "from": [0.2, 0.2, 0.2], "to": [1, 1, 1], "duration": 0.35, "easing": "back_out"}],
         "children": [
             mesh("Cloud", "sphere", "hostage_bubble", [0, 0, 0], [0.62, 0.46, 0.12]),
             mesh("Tail", "sphere", "hostage_bubble", [-0.25, -0.25, 0], [0.16, 0.16, 0.1]),
             mesh("Mark", "box", "hostage_bubble_mark", [0, 0.05, -0.07], [0.08, 0.22, 0.03]),
             mesh("Dot", "box", "hostage_bubble_mark", [0, -0.12, -0.07], [0.08, 0.06, 0.03])]}]}
    ring = {"name": "Rescue Ring", "active": False, "position": [0, 0.03, 0], "components": [
        {"type": "TweenScale", "from": [1, 1, 1], "to": [1.25, 1, 1.25], "duration": 0.6,
         "style": "PingPong", "easing": "quad_in_out"}], "children": [
        mesh("Disc", "cylinder", "hostage_ring", [0, 0, 0], [1.5, 0.02, 1.5])]}
    return {"name": "Hostage", "components": [
        {"type": "Hostage", "runningSpeed": 4.5, "helpBubble": "Help Bubble",
         "bubbleSpawnMinDelay": 0.9, "bubbleSpawnMaxDelay": 1.6, "bubbleSpawnTimes": 100,
         "fixedBloodParticles": "templates/hostage/blood_hit", "destroyDelay": 3, "separation": 1.3,
         "followSpeed": 5.5, "rescueFX": "Rescue Ring"},
        # The body: solid until rescued, then a trigger the runner passes through.
        {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.35, "height": 2},
        {"type": "Animator", "controller": "animation/hostage_controller"}],
        "children": [hostage_model(), bubble, ring,
                     # The runner touches this first and rescues the hostage.
                     {"name": "Touch Zone", "position": [0, 1, 0], "components": [
                         {"type": "SphereCollider", "radius": 1.0, "isTrigger": True}]}]}


# ---- Barrels and loose props -------------------------------------------------------------------

def explosive_barrel():
    return {"name": "Explosive Barrel", "layer": "Obstacle", "components": [
        {"type": "ExplosiveBarrel", "destroyedBarrel": "templates/hostage/barrel_wreck",
         "explosionPrefab": "templates/hostage/barrel_blast", "arrow": "Arrow", "enemyLM": ["Enemy"],
         "explosionRadius": 3.5, "horizontalForce": 14, "verticalForce": 9, "enableArrowUI": True},
        {"type": "CapsuleCollider", "center": [0, 0.55, 0], "radius": 0.4, "height": 1.1}],
        "children": [
            mesh("Drum", "cylinder", "barrel_red", [0, 0.55, 0], [0.78, 0.55, 0.78]),
            mesh("Band Top", "cylinder", "barrel_band", [0, 0.85, 0], [0.8, 0.04, 0.8]),
            mesh("Band Bottom", "cylinder", "barrel_band", [0, 0.25, 0], [0.8, 0.04, 0.8]),
            mesh("Lid", "cylinder", "barrel_wreck", [0, 1.1, 0], [0.7, 0.02, 0.7]),
            {"name": "Arrow", "active": False, "position": [0, 1.75, 0], "components": [
                {"type": "TweenPosition", "from": [0, 1.65, 0], "to": [0, 1.9, 0], "duration": 0.5,
                 "style": "PingPong", "easing": "quad_in_out"}], "children": [
                mesh("Shaft", "box", "barrel_arrow", [0, 0.18, 0], [0.1, 0.3, 0.1]),
                mesh("Head", "box", "barrel_arrow", [0, -0.02, 0], [0.22, 0.22, 0.1], rotation=[0, 0, 45])]}]}


def barrel_wreck():
    return {"name": "Barrel Wreck", "components": [{"type": "TimedDestroy", "delay": 30}], "children": [
        mesh("Base", "cylinder", "barrel_wreck", [0, 0.15, 0], [0.85, 0.15, 0.85]),
        mesh("Shard A", "box", "barrel_red", [0.35, 0.25, 0.1], [0.25, 0.4, 0.04], rotation=[10, 30, 25]),
        mesh("Shard B", "box", "barrel_red", [-0.3, 0.2, -0.2], [0.3, 0.3, 0.04], rotation=[-15, -40, -30]),
        {"name": "Smoke", "position": [0, 0.4, 0], "components": [
            {"type": "ParticleSystem", "playOnAwake": True, "settings": SMOKE}]}]}


def barrel_blast():
    return {"name": "Barrel Blast", "components": [
        {"type": "ParticleSystem", "playOnAwake": True, "settings": BLAST},
        {"type": "TimedDestroy", "delay": 1.5}]}


def loose_crate():
    return {"name": "Loose Crate", "components": [
        {"type": "Rigidbody", "mass": 4}, {"type": "BoxCollider"}, {"type": "ApplyForceOnShot",
                                                                    "horizontalForce": 10, "verticalForce": 6},
        {"type": "MeshFilter", "mesh": "box"}, {"type": "MeshRenderer", "materials": ["materials/loose_crate"]}],
        "scale": [0.5, 0.5, 0.5]}


# ---- The cinematic final bullet ----------------------------------------------------------------

def final_bullet():
    # The bullet flies along its up axis; the camera (first child) rides behind it, looking
    # along the flight; the slug and its trail are hidden on the hit.
    return {"name": "Final Bullet", "components": [
        {"type": "FinalBullet", "force": 22, "initialSpeed": 9, "speedIncrease": 18, "cameraRecedeSpeed": 0.5,
         "timeScaleUntilHit": 0.3, "distanceOffset": 0.4, "cameraTweenSpeed": 3, "cameraTweenDuration": 0.8}],
        "children": [
            {"name": "Camera Rig", "position": [0, -0.35, 0], "rotation": [-90, 0, 0], "components": [
                {"type": "Camera", "fieldOfView": 45, "nearClipPlane": 0.02, "depth": 10,
                 "backgroundColor": [0.55, 0.7, 0.85, 1]}]},
            mesh("Slug", "capsule", "final_bullet_brass", [0, 0, 0], [0.018, 0.04, 0.018]),
            {"name": "Trail", "position": [0, -0.05, 0], "components": [
                {"type": "ParticleSystem", "playOnAwake": True, "settings": TRAIL}]}]}


def main():
    for name, m in MATERIALS.items():
        write("materials/%s.json" % name, m)
    for clip in hostage_clips():
        write("animation/%s.json" % clip["name"], clip)
    write("templates/hostage/hostage.json", hostage())
    write("templates/hostage/blood_hit.json", {"name": "Hostage Blood", "components": [
        {"type": "ParticleSystem", "playOnAwake": True, "settings": BLOOD},
        {"type": "TimedDestroy", "delay": 1.0}]})
    write("templates/hostage/explosive_barrel.json", explosive_barrel())
    write("templates/hostage/barrel_wreck.json", barrel_wreck())
    write("templates/hostage/barrel_blast.json", barrel_blast())
    write("templates/hostage/loose_crate.json", loose_crate())
    write("templates/hostage/final_bullet.json", final_bullet())


if __name__ == "__main__":
    main()
