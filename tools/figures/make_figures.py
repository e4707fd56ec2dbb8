#!/usr/bin/env python3
"""Writes the enemy, escort, extraction and horse prefabs and their animator controllers.

    python3 tools/figures/make_figures.py      # from the repository root

The files it writes under assets/ are checked in; edit this script, run it, and commit both.
Every figure is a handful of primitives (a few dozen at most) so that a crowd of them stays
inside the software renderer's budget.
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")


def write(rel, doc):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def shape(name, primitive, color, position, scale, rotation=None, **extra):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshRenderer", "primitive": primitive, "color": color}]}
    if rotation:
        o["rotation"] = rotation
    o.update(extra)
    return o


def joint(name, position, children, rotation=None, **extra):
    o = {"name": name, "position": position, "children": children}
    if rotation:
        o["rotation"] = rotation
    o.update(extra)
    return o


# ---- the terrorist ---------------------------------------------------------------------------

SKIN = ["#c69c6d", "#a8784f", "#8d5e3c", "#d8b08a"]

# Clothing and headgear of the variants: shirt, trousers, vest, headgear kind and colour.
VARIANTS = {
    "Terrorist": {"shirt": "#6b6a4b", "trousers": "#4a4636", "vest": "#3b3a2a", "head": "cloth",
                  "headColor": "#d9d0b4", "skin": 0},
    "TerroristDesert": {"shirt": "#b59b6e", "trousers": "#7d6a4c", "vest": "#5b4a33", "head": "cloth",
                        "headColor": "#8a2f2a", "skin": 1},
    "TerroristUrban": {"shirt": "#3c4249", "trousers": "#25282c", "vest": "#171a1d", "head": "helmet",
                       "headColor": "#2e3b2a", "skin": 2},
    "TerroristGuard": {"shirt": "#556b3a", "trousers": "#3e4a2c", "vest": "#2c3320", "head": "beret",
                       "headColor": "#222222", "skin": 3},
    "TerroristLeader": {"shirt": "#1f1f1f", "trousers": "#2b2b2b", "vest": "#4b3b2b", "head": "cloth",
                        "headColor": "#1d1d1d", "skin": 0},
}

RIFLE = "#2a2622"
WOOD = "#6b4a2e"


def headgear(kind, color):
    if kind == "none":
        return [shape("Hair", "Sphere", "#3b2a1e", [0, 0.2, -0.02], [0.26, 0.16, 0.27])]
    if kind == "cloth":
        # A wrapped head cloth: a cap of cloth and a tail down the back.
        return [shape("Cloth", "Sphere", color, [0, 0.17, -0.01], [0.3, 0.22, 0.31]),
                shape("ClothTail", "Box", color, [0, 0.02, -0.14], [0.2, 0.24, 0.05], rotation=[12, 0, 0])]
    if kind == "helmet":
        return [shape("Helmet", "Sphere", color, [0, 0.19, 0], [0.32, 0.22, 0.34]),
                shape("HelmetRim", "Cylinder", color, [0, 0.13, 0], [0.34, 0.015, 0.36])]
    return [shape("Beret", "Cylinder", color, [0.02, 0.25, 0], [0.28, 0.04, 0.28], rotation=[0, 0, -10])]


def figure(v, root, armed=True, zones=True):
    """A person, origin at the feet, facing +z: legs, torso, arms, head and headgear, and the
    rifle when armed. `root` is the prefab root the hit zones point at."""
    skin = SKIN[v["skin"]]
    zone = lambda: [{"type": "Damage", "_parent": f"/{root}:TerroristAI"}] if zones else []
    leg = lambda side, x: joint(side, [x, 0.92, 0], [
        shape("Thigh", "Box", v["trousers"], [0, -0.42, 0], [0.17, 0.86, 0.19]),
        shape("Boot", "Box", v.get("boots", "#1b1712"), [0, -0.87, 0.05], [0.18, 0.12, 0.3]),
    ])
    arm = lambda side, x, rest: joint(side, [x, 0.5, 0], [
        shape("Sleeve", "Box", v["shirt"], [0, -0.24, 0], [0.13, 0.5, 0.14]),
        shape("Hand", "Box", skin, [0, -0.52, 0], [0.1, 0.1, 0.1]),
    ], rotation=rest)
    torso_parts = [
        shape("Chest", "Box", v["shirt"], [0, 0.28, 0], [0.44, 0.56, 0.25], tag="Body",
              components_extra=([{"type": "BoxCollider"}] + zone()) if zones else None),
        shape("Belt", "Box", "#2a2118", [0, 0.02, 0], [0.45, 0.07, 0.26]),
        joint("Head", [0, 0.58, 0], [
            shape("Skull", "Sphere", skin, [0, 0.14, 0], [0.25, 0.28, 0.26], tag="Head",
                  components_extra=([{"type": "SphereCollider"}] + [dict(zone()[0], HeadShot=f"/{root}:AudioSource")])
                  if zones else None),
            shape("Beard", "Box", v.get("beard", "#2a1f17"), [0, 0.05, 0.08], [0.2, 0.1, 0.1]),
        ] + headgear(v["head"], v["headColor"])),
    ]
    if v.get("vest"):
        torso_parts.insert(1, shape("Vest", "Box", v["vest"], [0, 0.27, 0.01], [0.47, 0.34, 0.29]))
    if armed:
        torso_parts += [arm("ArmL", -0.28, [-55, 0, 14]), arm("ArmR", 0.28, [-35, 0, -12]), rifle()]
    else:
        torso_parts += [arm("ArmL", -0.28, [0, 0, 6]), arm("ArmR", 0.28, [0, 0, -6])]
    torso = joint("Torso", [0, 0.98, 0], torso_parts)
    pelvis = shape("Pelvis", "Box", v["trousers"], [0, 0.95, 0], [0.4, 0.2, 0.24], tag="Body",
                   components_extra=([{"type": "BoxCollider"}] + zone()) if zones else None)
    body = joint("Body", [0, 0, 0], [pelvis, leg("LegL", -0.11), leg("LegR", 0.11), torso])
    for o in walk(body):
        extra = o.pop("components_extra", None)
        if extra:
            o["components"] += extra
    return body


def rifle():
    return joint("Rifle", [0.06, 0.2, 0.3], [
        shape("Receiver", "Box", RIFLE, [0, 0, 0.08], [0.09, 0.15, 0.62]),
        shape("Stock", "Box", WOOD, [0, -0.03, -0.34], [0.08, 0.15, 0.3]),
        shape("Magazine", "Box", RIFLE, [0, -0.17, 0.16], [0.07, 0.22, 0.1], rotation=[-18, 0, 0]),
        shape("Barrel", "Cylinder", RIFLE, [0, 0.02, 0.56], [0.045, 0.2, 0.045], rotation=[90, 0, 0]),
        # The flash shows only in the frame of a shot; its place is where the bullets leave.
        shape("Muzzle", "Sphere", "#ffd75a", [0, 0.02, 0.84], [0.2, 0.2, 0.3], active=False),
    ], rotation=[30, -10, 0])


def terrorist(name, v):
    return {
        "name": name,
        "tag": "terrorist",
        "components": [
            {"type": "NavMeshAgent", "speed": 0, "radius": 0.4, "height": 1.8, "updateRotation": False},
            {"type": "Animator", "controller": "Terrorist"},
            {"type": "AudioSource", "spatialBlend": 1, "minDistance": 3, "maxDistance": 120, "clip": "HeadShot"},
            {"type": "TerroristAI", "agent": f"/{name}:NavMeshAgent", "model": f"/{name}/Model",
             "muzzle": f"/{name}/Model/Body/Torso/Rifle/Muzzle", "animator": f"/{name}:Animator",
             "FireSound": "EnemyShot", "AlertDialogues": ["EnemyAlert1", "EnemyAlert2", "EnemyAlert3"]},
            # His rifle falls beside him when he dies, for the player to take for ten seconds.
            {"type": "WeaponDrop", "weaponPrefab": "pickups/AK47", "stayTime": 10},
        ],
        "children": [
            joint("Model", [0, 0, 0], [figure(v, name)]),
            {"name": "Detector", "position": [0, 1, 0], "components": [
                {"type": "SphereCollider", "isTrigger": True, "radius": 12},
                {"type": "PlayerDetector"}]},
        ],
    }


def walk(o):
    yield o
    for c in o.get("children", []):
        yield from walk(c)


def swing(j, ch, amount, phase=0.0, offset=0.0):
    t = {"joint": j, "channel": ch, "swing": amount}
    if phase:
        t["phase"] = phase
    if offset:
        t["offset"] = offset
    return t


def hold(j, ch, value):
    return {"joint": j, "channel": ch, "offset": value}


def keys(j, ch, ks):
    return {"joint": j, "channel": ch, "keys": ks}


B = "Model/Body"
T = B + "/Torso"


def gait(length, legs, arms, bob, lean):
    return {"length": length, "tracks": [
        swing(B + "/LegL", "rx", legs), swing(B + "/LegR", "rx", legs, 0.5),
        swing(T + "/ArmL", "rx", arms, 0.5), swing(T + "/ArmR", "rx", arms * 0.6),
        swing(B, "py", bob, 0.25), hold(T, "rx", lean),
        swing(T, "ry", 4, 0.5),
    ]}


def terrorist_animator():
    hit = lambda name, side: {"name": name, "length": 0.55, "motion": {"tracks": [
        keys(T, "rx", [[0, 0], [0.25, -18], [1, 0]]),
        keys(T, "rz", [[0, 0], [0.25, side * 14], [1, 0]]),
        keys(T + "/Head", "rx", [[0, 0], [0.2, -25], [1, 0]]),
        keys(B, "pz", [[0, 0], [0.3, -0.12], [1, 0]]),
    ]}}
    return {
        "parameters": [{"name": "State_ID", "type": "float"},
                       {"name": "Hitted_1", "type": "trigger"}, {"name": "Hitted_2", "type": "trigger"},
                       {"name": "Hitted_3", "type": "trigger"}],
        "defaultState": "Locomotion",
        "states": [
            {"name": "Locomotion", "length": 1.0, "loop": True, "blend": {"parameter": "State_ID", "motions": [
                {"threshold": 0, "length": 3.0, "tracks": [swing(T, "rx", 1.5), swing(T + "/Head", "ry", 12),
                                                           swing(T + "/ArmL", "rx", 2)]},
                {"threshold": 1, **gait(1.1, 24, 14, 0.02, 4)},
                {"threshold": 2, **gait(0.66, 40, 30, 0.05, 14)},
                # Shooting: the rifle comes up to the shoulder and the arms with it.
                {"threshold": 3, "length": 0.3, "tracks": [
                    hold(T + "/Rifle", "rx", -30), hold(T + "/Rifle", "ry", 10), hold(T + "/Rifle", "py", 0.24),
                    hold(T + "/Rifle", "px", 0.04),
                    hold(T + "/ArmL", "rx", -42), hold(T + "/ArmL", "rz", 6), hold(T + "/ArmR", "rx", -45),
                    hold(T + "/ArmR", "rz", -4),
                    hold(T, "ry", -8), hold(T + "/Head", "rx", 8),
                    swing(T + "/Rifle", "pz", 0.015)]},
            ]}},
            hit("Hitted_1", 1), hit("Hitted_2", -1),
            {"name": "Hitted_3", "length": 0.6, "motion": {"tracks": [
                keys(T, "rx", [[0, 0], [0.3, 22], [1, 0]]), keys(B + "/LegL", "rx", [[0, 0], [0.3, -20], [1, 0]]),
                keys(B, "py", [[0, 0], [0.3, -0.1], [1, 0]])]}},
            # The body falls forward and lies still.
            {"name": "Dead", "length": 0.9, "motion": {"tracks": [
                keys(B, "rx", [[0, 0], [0.2, -12], [0.7, 84], [0.8, 88], [1, 90]]),
                keys(B, "py", [[0, 0], [0.7, 0.14], [1, 0.14]]),
                keys(T + "/ArmL", "rx", [[0, 0], [0.7, -120], [1, -130]]),
                keys(T + "/ArmR", "rx", [[0, 0], [0.7, -100], [1, -110]]),
                keys(T + "/Rifle", "rx", [[0, 0], [0.5, 60], [1, 80]]),
                keys(B + "/LegL", "rx", [[0, 0], [0.7, 10], [1, 12]])]}},
        ],
        # Every hit restarts a reaction, but nothing leaves "Dead": no transition from "Any".
        "transitions": [
            {"from": src, "to": f"Hitted_{n}", "conditions": [{"parameter": f"Hitted_{n}", "mode": "trigger"}]}
            for src in ["Locomotion", "Hitted_1", "Hitted_2", "Hitted_3"] for n in (1, 2, 3)
        ] + [{"from": f"Hitted_{n}", "to": "Locomotion", "exitTime": 1.0} for n in (1, 2, 3)],
    }


# ---- the escorted character, the helicopter that takes him away, the dead ----------------------

CIVILIAN = {"shirt": "#d8d4c8", "trousers": "#34507a", "head": "none", "headColor": "#000000", "skin": 3,
            "beard": "#5a4a3a", "boots": "#5b4030"}


def escort():
    """The character the player brings to the helicopter: runs after its target on the navmesh."""
    return {
        "name": "Escort",
        "components": [
            {"type": "NavMeshAgent", "speed": 3.2, "acceleration": 10, "stoppingDistance": 1.5, "radius": 0.35},
            {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "NPCPlayerMove", "player1": "/Escort/Runner"},
        ],
        "children": [{"name": "Runner", "components": [{"type": "Animator", "controller": "Escort"}],
                      "children": [figure(CIVILIAN, "Escort", armed=False, zones=False)]}],
    }


OLIVE, DARK, GLASS = "#4b5a2e", "#3a3d40", "#7fa7b8"


def extraction():
    """A helicopter on the ground with its door, the seat the character ends up in, the camera that
    watches it leave, and the stop zone by the door."""
    body = joint("Airframe", [0, 1.75, 0], [
        shape("Cabin", "Box", OLIVE, [0, 0, 0], [2.8, 2.4, 5.5]),
        shape("Nose", "Sphere", GLASS, [0, -0.1, 2.9], [2.6, 2.1, 2.2]),
        shape("Tail", "Box", OLIVE, [0, 0.4, -5.6], [0.7, 0.7, 6.0]),
        shape("Fin", "Box", "#2b3220", [0, 1.1, -8.3], [0.15, 1.8, 1.0]),
        shape("Mast", "Cylinder", DARK, [0, 1.4, 0.2], [0.3, 0.2, 0.3]),
        shape("SkidLeft", "Box", DARK, [-1.3, -1.6, 0], [0.15, 0.15, 5.0]),
        shape("SkidRight", "Box", DARK, [1.3, -1.6, 0], [0.15, 0.15, 5.0]),
        joint("MainRotor", [0, 1.75, 0.2], [
            shape("Blade1", "Box", DARK, [0, 0, 0], [12, 0.45, 0.08]),
            shape("Blade2", "Box", DARK, [0, 0, 0], [0.45, 12, 0.08])], rotation=[90, 0, 0]),
        joint("TailRotor", [0.45, 0.55, -8.4], [
            shape("Blade1", "Box", DARK, [0, 0, 0], [0.06, 2.6, 0.22]),
            shape("Blade2", "Box", DARK, [0, 0, 0], [0.06, 0.22, 2.6])]),
        # The sliding door on the right side; its animator is switched on when the character arrives.
        {"name": "Door", "tag": "doorOpen", "position": [1.42, -0.1, 0.4],
         "components": [{"type": "Animator", "controller": "HelicopterDoor", "enabled": False}],
         "children": [shape("Panel", "Box", "#56683a", [0, 0, 0], [0.06, 1.7, 1.6])]},
        # The character in the cabin, shown after the fade.
        joint("Passenger", [0.6, -1.2, 0.4], [figure(CIVILIAN, "Extraction", armed=False, zones=False)],
              rotation=[0, 90, 0], active=False),
    ])
    return {
        "name": "Extraction",
        "components": [{"type": "Animator", "controller": "Helicopter"},
                       {"type": "HelicopterWingsRotation", "HeliCopterWing1": "/Extraction/Airframe/MainRotor",
                        "HeliCopterWing2": "/Extraction/Airframe/TailRotor", "yAxisSpeed": 12, "xAxisSpeed": 30}],
        "children": [
            body,
            {"name": "StopZone", "tag": "stopeAgent", "position": [3.2, 1, 0.4],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [2.5, 2, 3]}]},
            {"name": "HelicopterCamera", "position": [16, 4, 14], "rotation": [8, 235, 0], "active": False,
             "components": [{"type": "Camera", "fieldOfView": 55, "depth": 5, "farClipPlane": 600,
                             "backgroundColor": "#8fb3d6"}]},
        ],
    }


def dead_body():
    """A fallen fighter: cries out once and is gone after its time."""
    v = dict(VARIANTS["Terrorist"])
    body = figure(v, "DeadTerrorist", armed=True, zones=False)
    body["rotation"] = [88, 0, 0]
    body["position"] = [0, 0.14, 0]
    return {"name": "DeadTerrorist",
            "components": [{"type": "AudioSource", "spatialBlend": 1, "minDistance": 3, "maxDistance": 80},
                           {"type": "TerroristDead", "DeadSounds": ["EnemyCry1", "EnemyCry2"]}],
            "children": [body]}


def escort_animator():
    P = "Body"
    return {
        "parameters": [{"name": "idle", "type": "bool"}, {"name": "run", "type": "bool"}],
        "defaultState": "Idle",
        "states": [
            {"name": "Idle", "length": 3.0, "loop": True, "motion": {"tracks": [
                swing(P + "/Torso", "rx", 1.5), swing(P + "/Torso/Head", "ry", 15)]}},
            {"name": "Run", "length": 0.62, "loop": True, "motion": {"tracks": [
                swing(P + "/LegL", "rx", 42), swing(P + "/LegR", "rx", 42, 0.5),
                swing(P + "/Torso/ArmL", "rx", 40, 0.5), swing(P + "/Torso/ArmR", "rx", 40),
                swing(P, "py", 0.05, 0.25), hold(P + "/Torso", "rx", 12)]}},
        ],
        "transitions": [
            {"from": "Idle", "to": "Run", "conditions": [{"parameter": "run", "mode": "true"}]},
            {"from": "Run", "to": "Idle", "conditions": [{"parameter": "run", "mode": "false"}]},
        ],
    }


def helicopter_animator():
    A = "Airframe"
    return {
        "parameters": [{"name": "flyNow", "type": "bool"}],
        "defaultState": "Landed",
        "states": [
            {"name": "Landed", "length": 1.0, "loop": True},
            # Lifts off, noses down and flies away over the level.
            {"name": "FlyAway", "length": 9.0, "motion": {"tracks": [
                keys(A, "py", [[0, 0], [0.2, 6], [0.5, 25], [1, 70]]),
                keys(A, "pz", [[0, 0], [0.15, 0], [0.5, 40], [1, 180]]),
                keys(A, "rx", [[0, 0], [0.15, 0], [0.3, 12], [1, 10]]),
                keys(A, "rz", [[0, 0], [0.1, 3], [0.25, -2], [1, 0]])]}},
        ],
        "transitions": [{"from": "Landed", "to": "FlyAway", "conditions": [{"parameter": "flyNow", "mode": "true"}]}],
    }


def door_animator():
    return {"states": [
        {"name": "Open", "length": 1.2, "motion": {"tracks": [keys("Panel", "pz", [[0, 0], [1, -1.5]]),
                                                           keys("Panel", "px", [[0, 0], [0.2, 0.08], [1, 0.08]])]}}]}


# ---- the horse and its rider -------------------------------------------------------------------

COAT, DARKCOAT, HOOF = "#7a4e2d", "#3b2616", "#2a2420"
COMMANDO = {"shirt": "#5c6b3a", "trousers": "#4a5530", "vest": "#36401f", "head": "helmet",
            "headColor": "#3c4a2a", "skin": 0, "beard": "#c69c6d"}


def horse():
    """A saddled horse with its rider (shown while ridden), its camera, the "Ride" zone around it
    and the point where a dismounting rider lands, which goes wherever the horse goes."""
    leg = lambda name, x, z: joint(name, [x, 1.05, z], [
        shape("Upper", "Box", COAT, [0, -0.45, 0], [0.17, 0.9, 0.2]),
        shape("Hoof", "Box", HOOF, [0, -0.98, 0.02], [0.18, 0.12, 0.22])])
    frame = joint("Frame", [0, 0, 0], [
        shape("Barrel", "Box", COAT, [0, 1.35, 0], [0.62, 0.7, 1.8]),
        shape("Chest", "Box", COAT, [0, 1.42, 0.85], [0.6, 0.72, 0.5]),
        shape("Saddle", "Box", "#4a2d1a", [0, 1.73, -0.05], [0.66, 0.12, 0.6]),
        joint("Neck", [0, 1.55, 1.0], [
            shape("NeckPiece", "Box", COAT, [0, 0.32, 0.1], [0.32, 0.8, 0.42], rotation=[30, 0, 0]),
            shape("Mane", "Box", DARKCOAT, [0, 0.4, -0.08], [0.1, 0.8, 0.16], rotation=[30, 0, 0]),
            joint("Head", [0, 0.72, 0.32], [
                shape("Skull", "Box", COAT, [0, 0, 0.22], [0.26, 0.28, 0.62], rotation=[28, 0, 0]),
                shape("Muzzle", "Box", DARKCOAT, [0, -0.16, 0.5], [0.22, 0.2, 0.2], rotation=[28, 0, 0]),
                shape("EarL", "Box", DARKCOAT, [-0.08, 0.2, -0.02], [0.05, 0.14, 0.05]),
                shape("EarR", "Box", DARKCOAT, [0.08, 0.2, -0.02], [0.05, 0.14, 0.05])]),
        ]),
        joint("Tail", [0, 1.55, -0.9], [shape("Hair", "Box", DARKCOAT, [0, -0.35, -0.08], [0.12, 0.75, 0.14],
                                              rotation=[-20, 0, 0])]),
        leg("LegFL", -0.2, 0.72), leg("LegFR", 0.2, 0.72), leg("LegBL", -0.2, -0.72), leg("LegBR", 0.2, -0.72),
    ])
    rider = figure(COMMANDO, "Horse", armed=False, zones=False)
    rider["position"] = [0, 0.86, -0.1]
    for part in rider["children"]:
        if part["name"] in ("LegL", "LegR"):
            part["rotation"] = [-75, 0, 14 if part["name"] == "LegL" else -14]
        if part["name"] == "Torso":
            for arm in part["children"]:
                if arm["name"] in ("ArmL", "ArmR"):
                    arm["rotation"] = [-45, 0, 10 if arm["name"] == "ArmL" else -10]
    return {
        "name": "Horse",
        "components": [
            {"type": "HorseRide", "gait": "/Horse/HorseModel:Animator"},
            {"type": "HorseController", "horseRider": "/Horse/Rider", "HorseModel": "/Horse/HorseModel",
             "HorseCamera": "/Horse/HorseCamera"},
            {"type": "AudioSource", "spatialBlend": 1, "clip": "HorseGallop", "loop": True, "volume": 0.6},
        ],
        "children": [
            {"name": "HorseModel", "components": [{"type": "Animator", "controller": "Horse"}], "children": [frame]},
            {"name": "Rider", "active": False, "children": [rider]},
            {"name": "HorseCamera", "position": [0, 3.4, -6.5], "rotation": [14, 0, 0], "active": False,
             "components": [{"type": "Camera", "fieldOfView": 62, "depth": 3, "farClipPlane": 500,
                             "backgroundColor": "#8fb3d6"}]},
            {"name": "RideZone", "tag": "Ride", "position": [0, 1.25, 0],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [4.5, 2.5, 5]}]},
            {"name": "PlayerPosition", "position": [-1.8, 1.0, 0]},
        ],
    }


def horse_animator():
    F = "Frame"
    legs = lambda amount, period: {"length": period, "tracks": [
        swing(F + "/LegFL", "rx", amount), swing(F + "/LegBR", "rx", amount, 0.1),
        swing(F + "/LegFR", "rx", amount, 0.5), swing(F + "/LegBL", "rx", amount, 0.6),
        swing(F + "/Neck", "rx", amount * 0.2, 0.25), swing(F, "py", amount * 0.003, 0.25),
        swing(F + "/Tail", "rx", amount * 0.3)]}
    cond = lambda p, m: {"parameter": p, "mode": m}
    return {
        "parameters": [{"name": n, "type": "bool"} for n in ("Run", "Back", "TurnLeft", "TurnRight")],
        "defaultState": "Idle",
        "states": [
            {"name": "Idle", "length": 4.0, "loop": True, "motion": {"tracks": [
                swing(F + "/Neck", "rx", 6), swing(F + "/Tail", "rz", 12, 0.3), swing(F + "/Neck/Head", "ry", 8)]}},
            {"name": "Gallop", "loop": True, "length": 0.5, "motion": legs(38, 0.5)},
            {"name": "Back", "loop": True, "length": 1.0, "motion": legs(-16, 1.0)},
            {"name": "Turn", "loop": True, "length": 0.9, "motion": legs(14, 0.9)},
        ],
        "transitions": [
            {"from": "Any", "to": "Gallop", "conditions": [cond("Run", "true")]},
            {"from": "Gallop", "to": "Idle", "conditions": [cond("Run", "false")]},
            {"from": "Idle", "to": "Back", "conditions": [cond("Back", "true")]},
            {"from": "Back", "to": "Idle", "conditions": [cond("Back", "false")]},
            {"from": "Idle", "to": "Turn", "conditions": [cond("TurnLeft", "true")]},
            {"from": "Idle", "to": "Turn", "conditions": [cond("TurnRight", "true")]},
            {"from": "Turn", "to": "Idle", "conditions": [cond("TurnLeft", "false"), cond("TurnRight", "false")]},
        ],
    }


# ---- sounds ----------------------------------------------------------------------------------

def shout(seed, f0, f1, length):
    # A voice: a buzzing saw that glides like a shouted word, a formant on top, a breath of noise.
    return {"length": length, "seed": seed, "volume": 0.9, "layers": [
        {"wave": "saw", "freq": f0, "freqEnd": f1, "volume": 0.5, "attack": 0.02, "decay": length * 0.6,
         "sustain": 0.4, "release": 0.08},
        {"wave": "square", "freq": f0 * 3.1, "freqEnd": f1 * 2.7, "volume": 0.12, "attack": 0.03,
         "decay": length * 0.5, "sustain": 0.2},
        {"wave": "noise", "freq": 3000, "volume": 0.12, "attack": 0.005, "decay": 0.08},
    ]}


SOUNDS = {
    "EnemyShot": {"length": 0.3, "seed": 7, "layers": [
        {"wave": "noise", "volume": 0.7, "attack": 0.001, "decay": 0.16},
        {"wave": "noise", "freq": 900, "volume": 0.45, "attack": 0.001, "decay": 0.25},
        {"wave": "sine", "freq": 110, "freqEnd": 35, "volume": 0.6, "attack": 0.001, "decay": 0.14}]},
    "EnemyAlert1": shout(11, 180, 260, 0.45),
    "EnemyAlert2": shout(12, 220, 160, 0.5),
    "EnemyAlert3": shout(13, 150, 230, 0.35),
    "EnemyCry1": shout(21, 260, 120, 0.8),
    "EnemyCry2": shout(22, 300, 150, 0.7),
    "HeadShot": {"length": 0.25, "seed": 31, "layers": [
        {"wave": "noise", "freq": 400, "volume": 0.6, "attack": 0.001, "decay": 0.08},
        {"wave": "sine", "freq": 90, "freqEnd": 50, "volume": 0.6, "attack": 0.001, "decay": 0.12}]},
    "HorseGallop": {"length": 0.6, "loop": True, "seed": 41, "layers": [
        {"wave": "noise", "notes": [300, 300, "-", 300, "-", "-"], "step": 0.1, "volume": 0.5,
         "attack": 0.002, "decay": 0.05}]},
}


if __name__ == "__main__":
    for name, recipe in SOUNDS.items():
        write(f"audio/{name}.json", recipe)
    for name, v in VARIANTS.items():
        write(f"prefabs/{name}.json", terrorist(name, v))
    write("animators/Terrorist.json", terrorist_animator())
    write("prefabs/Escort.json", escort())
    write("prefabs/Extraction.json", extraction())
    write("prefabs/DeadTerrorist.json", dead_body())
    write("animators/Escort.json", escort_animator())
    write("animators/Helicopter.json", helicopter_animator())
    write("animators/HelicopterDoor.json", door_animator())
    write("prefabs/Horse.json", horse())
    write("animators/Horse.json", horse_animator())
