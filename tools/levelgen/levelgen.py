#!/usr/bin/env python3
"""Writes the ten levels of the gameplay scene.

    python3 tools/levelgen/levelgen.py

Each level becomes its own prefab, assets/prefabs/levels/LevelNN.json, which the gameplay scene
places under /Levels; the catalogue's briefings, rewards and targets in
assets/prefabs/GameData.json are rewritten to match. Python 3 and its standard library only.
Running it twice gives the same files."""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing but the levels is written into the tree
sys.path.insert(0, HERE)

import levels  # noqa: E402
from kit import r3  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))

# The looks of a terrorist stand-in, by variant: shirt colours, so that a group is not a row of clones.
VARIANTS = [[0.25, 0.22, 0.18], [0.3, 0.33, 0.22], [0.36, 0.3, 0.24], [0.2, 0.22, 0.26]]


def route_points(level, t):
    pts = []
    for (x, z) in t["route"]:
        pts.append(r3([x, level.y(x, z) if t["y"] is None else t["y"], z]))
    return pts


def terrorist_object(level, i, t):
    name = "Terrorist%d" % (i + 1)
    y = level.y(t["x"], t["z"]) if t["y"] is None else t["y"]
    shirt = VARIANTS[t["variant"] % len(VARIANTS)]
    o = {"name": name, "tag": "terrorist", "position": r3([t["x"], y, t["z"]]), "rotation": [0, t["yaw"], 0],
         "children": [
             {"name": "Body", "position": [0, 0.9, 0], "scale": [0.6, 0.9, 0.6],
              "components": [{"type": "MeshRenderer", "primitive": "Capsule", "color": shirt + [1]},
                             {"type": "CapsuleCollider"}]},
             {"name": "Head", "position": [0, 1.75, 0], "scale": [0.3, 0.3, 0.3],
              "components": [{"type": "MeshRenderer", "primitive": "Sphere", "color": [0.55, 0.42, 0.32, 1]}]}]}
    return o


def route_object(level, i, t):
    return {"name": "Route%d" % (i + 1),
            "children": [{"name": "Point%d" % (k + 1), "position": p} for k, p in enumerate(route_points(level, t))]}


def build(level, origin):
    sx, sz, yaw, sy = level.start
    start_y = (level.y(sx, sz) if sy is None else sy) + 1.0
    children = [{"name": "PlayerStart", "position": r3([sx, start_y, sz]), "rotation": [0, yaw, 0]},
                {"name": "Look", "children": level.sky()}]
    for group in ("Ground", "Compound", "Buildings", "Cover", "Nature"):
        if level.groups.get(group):
            children.append({"name": group, "children": level.groups[group]})
    children.append({"name": "Terrorists", "children": [terrorist_object(level, i, t) for i, t in enumerate(level.terrorists)]})
    children.append({"name": "Routes", "children": [route_object(level, i, t) for i, t in enumerate(level.terrorists)]})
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
    path = os.path.join(ASSETS, "prefabs", "GameData.json")
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    data["components"][0]["Missions"][0]["Levels"] = catalogue
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
