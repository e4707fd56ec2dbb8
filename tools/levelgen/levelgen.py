#!/usr/bin/env python3
"""Writes the ten levels of the gameplay scene.

    python3 tools/levelgen/levelgen.py

Each level becomes its own prefab, assets/prefabs/levels/LevelNN.json, which the gameplay scene
places under /Levels; the catalogue's briefings, rewards and targets in
assets/prefabs/GameData.json are rewritten to match. Python 3 and its standard library only.
Running it twice gives the same files."""

import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing but the levels is written into the tree
sys.path.insert(0, HERE)

import levels  # noqa: E402
from kit import r3  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))

# The five looks of the fighter; a level's crew draws on a few of them, so that a group is not a
# row of clones.
LOOKS = ["Terrorist", "TerroristDesert", "TerroristUrban", "TerroristGuard", "TerroristLeader"]


def route_points(level, t):
    pts = []
    for (x, z) in t["route"]:
        pts.append(r3([x, level.y(x, z) if t["y"] is None else t["y"], z]))
    return pts


def toughness(level):
    """Later levels shoot faster and harder. Gently: the later levels field three times the men
    of the first, and several of them at once may have the player in their sights."""
    n = level.number - 1
    rate, damage = 0.6 - 0.02 * n, 1.9 + 0.06 * n
    # The first two levels teach the game: a new player whom a guard spots has the time to find
    # cover before he is worn down.
    if n == 0:
        rate, damage = 1.2, 1.2
    elif n == 1:
        rate, damage = 0.8, 1.7
    return {"FireRate": round(rate, 3), "PlayerDamageApply": round(damage, 2)}


def terrorist_object(level, i, t):
    name = "Terrorist%d" % (i + 1)
    y = level.y(t["x"], t["z"]) if t["y"] is None else t["y"]
    crew = level.crew or LOOKS
    ai = {"_StartBehave": t["start"], "_AlertBehave": t["alert"], "isRandom": t["random"],
          "canAlertOther": t["alerted"], "wayPoints": "/Level%02d/Routes/Route%d" % (level.number, i + 1)}
    ai.update(toughness(level))
    if t["alert"] == "FOLLOWER":
        ai["ShootingDistance"] = t["shooting_distance"] or 10
    if t["start"] == "WALKER":
        ai["StayTime"] = 4 if t["stay"] is None else t["stay"]
    return {"name": name, "prefab": crew[t["variant"] % len(crew)], "position": r3([t["x"], y, t["z"]]),
            "rotation": [0, t["yaw"], 0], "set": {"TerroristAI": ai}}


def detector_object(level, i, t):
    """A trigger across the approach: from the player's landing point, the fighter hears them
    coming `detector` metres before they reach him."""
    size = t["detector"]
    dx, dz = -t["x"], -t["z"]
    d = max(1e-6, (dx * dx + dz * dz) ** 0.5)
    x, z = t["x"] + dx / d * size, t["z"] + dz / d * size
    yaw = math.degrees(math.atan2(dx, dz))
    return {"name": "Approach%d" % (i + 1), "position": r3([x, level.y(x, z) + 1.5, z]), "rotation": [0, round(yaw, 1), 0],
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": [size * 1.6, 4, 3]},
                           {"type": "PlayerDetector", "_parent": "/Level%02d/Terrorists/Terrorist%d:TerroristAI" % (level.number, i + 1)}]}


def route_object(level, i, t):
    return {"name": "Route%d" % (i + 1),
            "children": [{"name": "Point%d" % (k + 1), "position": p} for k, p in enumerate(route_points(level, t))]}


def build(level, origin):
    sx, sz, yaw, sy = level.start
    start_y = (level.y(sx, sz) if sy is None else sy) + 1.0
    children = [{"name": "PlayerStart", "position": r3([sx, start_y, sz]), "rotation": [0, yaw, 0]},
                {"name": "Look", "children": level.sky()}]
    for group in ("Ground", "Compound", "Buildings", "Cover", "Nature", "Weapons"):
        if level.groups.get(group):
            children.append({"name": group, "children": level.groups[group]})
    children.append({"name": "Terrorists", "children": [terrorist_object(level, i, t) for i, t in enumerate(level.terrorists)]})
    children.append({"name": "Routes", "children": [route_object(level, i, t) for i, t in enumerate(level.terrorists)]})
    children.append({"name": "Approaches", "children": [detector_object(level, i, t) for i, t in enumerate(level.terrorists)
                                                         if t["detector"]]})
    return {"name": "Level%02d" % level.number, "position": r3([origin[0], 0, origin[1]]), "children": children}


def write_json(path, data):
    text = json.dumps(data, separators=(",", ":"))
    with open(path, "w", encoding="utf-8") as f:
        f.write(text + "\n")


def main():
    out = os.path.join(ASSETS, "prefabs", "levels")
    os.makedirs(out, exist_ok=True)
    catalogue = []
    for number, make in enumerate(levels.ALL, start=1):
        level, brief = make()
        assert level.number == number
        write_json(os.path.join(out, "Level%02d.json" % number), build(level, levels.DROP_ZONES[number - 1]))
        catalogue.append(brief)
        print("Level%02d  %-22s %3d terrorists, target %d" % (number, level.title, len(level.terrorists), brief["target"]))
        # Pieces the gameplay scene places in the level itself, because they point at its controls.
        for what, (x, z) in sorted(level.notes.items()):
            print("         %s at %s" % (what, r3([x, level.y(x, z), z])))
    path = os.path.join(ASSETS, "prefabs", "GameData.json")
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    data["components"][0]["Missions"][0]["Levels"] = catalogue
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
