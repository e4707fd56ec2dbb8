#!/usr/bin/env python3
"""Writes the weapons as the player holds them into assets/prefabs/Weapons.json, and the same
weapons lying on the ground into assets/prefabs/pickups/.

Each weapon of the rig gets a "Model" child of plain shapes (boxes, cylinders, spheres) in the
game's palette, with a muzzle flash, and an FpsWeaponView that moves it. Every weapon but the
knife also gets a pickup: the same shapes at life size, laid on their side, with a trigger box
the player's use ray finds and a WeaponPickup; the weapon's `dropPrefab` points at it, so a
dropped weapon leaves one. Run from the repository root:
python3 tools/weapons/build_weapon_models.py. Everything else in the prefab is kept.
"""
import json
import pathlib

PREFAB = pathlib.Path("assets/prefabs/Weapons.json")
PICKUPS = pathlib.Path("assets/prefabs/pickups")
PICKUP_SOUND = "Reload"     # the weapon is taken: the clack of it being checked
FULL_SOUND = "EmptyClick"   # it cannot be taken

METAL = [0.17, 0.18, 0.19, 1]
DARK = [0.09, 0.09, 0.1, 1]
WOOD = [0.47, 0.29, 0.15, 1]
OLIVE = [0.31, 0.34, 0.2, 1]
STEEL = [0.62, 0.64, 0.66, 1]
SLEEVE = [0.28, 0.31, 0.2, 1]
FLASH = [1.0, 0.83, 0.35, 1]

# Where the weapon rests in the view: right of centre, below the eye, a little ahead.
REST = [0.04, -0.07, 0.24]
# The models are built at life size and shown smaller, as held close to the eye.
SHOWN = [0.55, 0.55, 0.55]


def part(name, shape, at, size, color, turn=None):
    o = {"name": name, "position": at, "scale": size,
         "components": [{"type": "MeshRenderer", "primitive": shape, "color": color}]}
    if turn:
        o["rotation"] = turn
    return o


def barrel(name, at, length, thickness, color=METAL):
    # Cylinders stand along y and are 2 high: lay them along z.
    return part(name, "Cylinder", at, [thickness, length / 2, thickness], color, [90, 0, 0])


def sleeve():
    return part("Sleeve", "Box", [0.03, -0.1, -0.12], [0.09, 0.09, 0.22], SLEEVE, [15, 0, 0])


MODELS = {
    "Knife": ([part("Blade", "Box", [0, 0.01, 0.1], [0.012, 0.035, 0.16], STEEL),
               part("Guard", "Box", [0, 0, 0.02], [0.02, 0.06, 0.012], DARK),
               part("Handle", "Box", [0, -0.005, -0.04], [0.025, 0.03, 0.1], DARK), sleeve()], [0, 0, 0.2]),
    "Pistol": ([part("Slide", "Box", [0, 0.02, 0.05], [0.035, 0.035, 0.17], METAL),
                part("Grip", "Box", [0, -0.045, -0.01], [0.03, 0.1, 0.045], DARK, [-15, 0, 0]),
                barrel("Muzzle", [0, 0.02, 0.14], 0.02, 0.018, DARK), sleeve()], [0, 0.02, 0.16]),
    "Revolver": ([barrel("Barrel", [0, 0.025, 0.1], 0.16, 0.022),
                  part("Drum", "Cylinder", [0, 0.015, 0.0], [0.05, 0.025, 0.05], METAL, [90, 0, 0]),
                  part("Frame", "Box", [0, 0.0, -0.02], [0.028, 0.04, 0.07], DARK),
                  part("Grip", "Box", [0, -0.05, -0.05], [0.03, 0.09, 0.04], WOOD, [-20, 0, 0]), sleeve()],
                 [0, 0.025, 0.19]),
    "Shotgun": ([barrel("Barrel", [0, 0.03, 0.2], 0.5, 0.03),
                 part("Pump", "Box", [0, 0.0, 0.15], [0.045, 0.04, 0.14], WOOD),
                 part("Receiver", "Box", [0, 0.02, -0.03], [0.045, 0.06, 0.13], METAL),
                 part("Stock", "Box", [0, -0.01, -0.18], [0.04, 0.07, 0.2], WOOD, [8, 0, 0]), sleeve()],
                [0, 0.03, 0.46]),
    "MP5": ([part("Body", "Box", [0, 0.02, 0.04], [0.045, 0.055, 0.24], DARK),
             barrel("Barrel", [0, 0.025, 0.2], 0.09, 0.022),
             part("Magazine", "Box", [0, -0.06, 0.07], [0.025, 0.11, 0.035], METAL, [-18, 0, 0]),
             part("Grip", "Box", [0, -0.045, -0.04], [0.03, 0.08, 0.04], DARK, [-12, 0, 0]),
             part("Stock", "Box", [0, 0.01, -0.14], [0.02, 0.035, 0.12], METAL), sleeve()], [0, 0.025, 0.25]),
    "AK47": ([part("Body", "Box", [0, 0.02, 0.0], [0.045, 0.06, 0.22], METAL),
              part("Guard", "Box", [0, 0.015, 0.17], [0.042, 0.045, 0.13], WOOD),
              barrel("Barrel", [0, 0.03, 0.3], 0.18, 0.018),
              part("Magazine", "Box", [0, -0.07, 0.04], [0.03, 0.13, 0.045], WOOD, [-28, 0, 0]),
              part("Stock", "Box", [0, -0.01, -0.19], [0.04, 0.065, 0.18], WOOD, [10, 0, 0]),
              part("Sight", "Box", [0, 0.06, 0.3], [0.008, 0.03, 0.008], METAL), sleeve()], [0, 0.03, 0.4]),
    "M4 Rifle": ([part("Body", "Box", [0, 0.02, 0.0], [0.045, 0.065, 0.24], DARK),
                  part("Handle", "Box", [0, 0.07, -0.01], [0.02, 0.025, 0.12], DARK),
                  part("Guard", "Box", [0, 0.02, 0.17], [0.05, 0.05, 0.14], OLIVE),
                  barrel("Barrel", [0, 0.03, 0.3], 0.16, 0.016),
                  part("Magazine", "Box", [0, -0.07, 0.03], [0.028, 0.11, 0.04], METAL, [-8, 0, 0]),
                  part("Stock", "Box", [0, 0.0, -0.19], [0.035, 0.07, 0.16], OLIVE), sleeve()], [0, 0.03, 0.39]),
    "Sniper Rifle": ([barrel("Barrel", [0, 0.03, 0.3], 0.48, 0.022),
                      part("Body", "Box", [0, 0.015, 0.0], [0.045, 0.055, 0.26], OLIVE),
                      part("Scope", "Cylinder", [0, 0.09, 0.02], [0.045, 0.11, 0.045], DARK, [90, 0, 0]),
                      part("Lens", "Cylinder", [0, 0.09, 0.13], [0.055, 0.012, 0.055], METAL, [90, 0, 0]),
                      part("Bolt", "Box", [0.035, 0.03, -0.04], [0.03, 0.012, 0.012], STEEL),
                      part("Stock", "Box", [0, -0.015, -0.21], [0.045, 0.08, 0.2], OLIVE, [6, 0, 0]), sleeve()],
                     [0, 0.03, 0.55]),
}


def pickup_name(name):
    return name.replace(" ", "")


def pickup(name, number, parts):
    """The weapon lying on its side, its muzzle along +z, on the ground at the object's origin."""
    shapes = [p for p in parts if p["name"] != "Sleeve"]
    zs = [(p["position"][2] - extent(p) / 2, p["position"][2] + extent(p) / 2) for p in shapes]
    z0, z1 = min(a for a, _ in zs), max(b for _, b in zs)
    length = z1 - z0
    # Turned a quarter about its length, the gun's height becomes its width; it lies 3 cm up.
    model = {"name": "Model", "position": [0, 0.03, 0], "rotation": [0, 0, 90], "children": shapes}
    # A box a little larger than the gun: easy to look at from a step away, and reached from a little further off.
    box = {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.2, round((z0 + z1) / 2, 3)],
           "size": [0.6, 0.5, round(length + 0.2, 3)]}
    item = {"type": "WeaponPickup", "weaponNumber": number, "NameOfItem": name,
            "pickupSound": PICKUP_SOUND, "fullSound": FULL_SOUND}
    return {"name": pickup_name(name) + " Pickup", "components": [box, item], "children": [model]}


def extent(p):
    """How far a part reaches along z (cylinders are laid along z and are 2 units long)."""
    if p["components"][0]["primitive"] == "Cylinder" and p.get("rotation") == [90, 0, 0]:
        return p["scale"][1] * 2
    return p["scale"][2]


def main():
    prefab = json.loads(PREFAB.read_text())
    PICKUPS.mkdir(parents=True, exist_ok=True)
    numbers = [w.split("/")[-1] for w in prefab["components"][0]["weapons"]]
    for weapon in prefab["children"]:
        name = weapon["name"]
        if name not in MODELS:
            continue
        parts, muzzle = MODELS[name]
        path = "/FPS Weapons/" + name
        flash = {"name": "Flash", "position": muzzle, "scale": [0.035, 0.035, 0.06],
                 "components": [{"type": "MeshRenderer", "primitive": "Sphere", "color": FLASH}]}
        model = {"name": "Model", "position": REST, "rotation": [0, -5, 0], "scale": SHOWN, "children": parts + ([flash] if name != "Knife" else [])}
        weapon["children"] = [model]
        view = {"type": "FpsWeaponView", "model": path + "/Model"}
        if name != "Knife":
            view["muzzleFlash"] = path + "/Model/Flash"
        weapon["components"] = [c for c in weapon["components"] if c["type"] != "FpsWeaponView"] + [view]
        if name != "Knife":
            item = pickup(name, numbers.index(name), parts)
            (PICKUPS / (pickup_name(name) + ".json")).write_text(json.dumps(item, indent=2) + "\n")
            state = next(c for c in weapon["components"] if c["type"] == "FpsWeapon")
            state["dropPrefab"] = "pickups/" + pickup_name(name)
    PREFAB.write_text(json.dumps(prefab, indent=2) + "\n")


if __name__ == "__main__":
    main()
