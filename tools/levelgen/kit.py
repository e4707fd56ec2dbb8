"""Pieces a level is built from: ground, sky, buildings, cover, trees, rocks and terrorists,
all as scene objects of plain shapes with the colliders the player, the shots and the navmesh
need. Positions are in level coordinates (the player's drop point is 0, 0); heights come from
the level's Land unless given."""

import contextlib
import math

# One palette for every level: earth, stone, wood, canvas and rust, with a few signal colours.
PALETTE = {
    "plaster": [0.78, 0.72, 0.6], "plaster_dark": [0.62, 0.56, 0.46], "mud_brick": [0.66, 0.52, 0.38],
    "concrete": [0.6, 0.6, 0.57], "concrete_dark": [0.45, 0.45, 0.43], "roof": [0.5, 0.46, 0.4],
    "timber": [0.45, 0.32, 0.2], "timber_dark": [0.32, 0.22, 0.14], "crate": [0.58, 0.44, 0.26],
    "ammo_box": [0.32, 0.38, 0.22], "sandbag": [0.66, 0.6, 0.44], "canvas": [0.42, 0.45, 0.3],
    "canvas_tan": [0.7, 0.62, 0.46], "rust": [0.5, 0.28, 0.16], "burnt": [0.18, 0.17, 0.16],
    "steel": [0.4, 0.42, 0.44], "olive": [0.33, 0.37, 0.22], "barrel_red": [0.6, 0.16, 0.12],
    "barrel_blue": [0.16, 0.3, 0.5], "barrel_green": [0.2, 0.34, 0.2], "tyre": [0.1, 0.1, 0.1],
    "trunk": [0.36, 0.26, 0.17], "leaf": [0.22, 0.38, 0.16], "leaf_dark": [0.15, 0.29, 0.14],
    "leaf_dry": [0.45, 0.46, 0.22], "pine": [0.13, 0.27, 0.17], "rock": [0.5, 0.48, 0.45],
    "rock_red": [0.58, 0.42, 0.32], "rock_dark": [0.36, 0.35, 0.34], "water": [0.22, 0.36, 0.42],
    "door": [0.3, 0.2, 0.12], "glass": [0.1, 0.12, 0.14], "flag": [0.1, 0.1, 0.1], "marker": [0.85, 0.5, 0.1],
    "helipad": [0.3, 0.3, 0.28],
}

# Times of day: sky, fog, sun and the light that fills the shadows.
LOOKS = {
    "morning": dict(zenith=[0.36, 0.56, 0.82], horizon=[0.8, 0.78, 0.7], fog=0.009, ambient=[0.42, 0.42, 0.44],
                    sun=[1.0, 0.9, 0.74], sun_intensity=0.95, sun_pitch=28, sun_yaw=70),
    "midday": dict(zenith=[0.3, 0.52, 0.85], horizon=[0.72, 0.8, 0.88], fog=0.007, ambient=[0.45, 0.46, 0.48],
                   sun=[1.0, 0.97, 0.9], sun_intensity=1.0, sun_pitch=62, sun_yaw=150),
    "afternoon": dict(zenith=[0.34, 0.5, 0.78], horizon=[0.85, 0.78, 0.64], fog=0.008, ambient=[0.43, 0.41, 0.4],
                      sun=[1.0, 0.88, 0.68], sun_intensity=1.0, sun_pitch=38, sun_yaw=240),
    "overcast": dict(zenith=[0.5, 0.54, 0.58], horizon=[0.68, 0.7, 0.71], fog=0.013, ambient=[0.55, 0.56, 0.58],
                     sun=[0.9, 0.9, 0.92], sun_intensity=0.55, sun_pitch=55, sun_yaw=200),
    "dusk": dict(zenith=[0.24, 0.26, 0.46], horizon=[0.92, 0.56, 0.36], fog=0.011, ambient=[0.38, 0.33, 0.38],
                 sun=[1.0, 0.62, 0.38], sun_intensity=0.9, sun_pitch=12, sun_yaw=260),
    "dawn": dict(zenith=[0.3, 0.36, 0.58], horizon=[0.95, 0.72, 0.58], fog=0.006, ambient=[0.4, 0.38, 0.43],
                 sun=[1.0, 0.74, 0.56], sun_intensity=0.85, sun_pitch=10, sun_yaw=95),
    "evening": dict(zenith=[0.16, 0.2, 0.36], horizon=[0.55, 0.45, 0.48], fog=0.012, ambient=[0.34, 0.33, 0.4],
                    sun=[0.95, 0.7, 0.55], sun_intensity=0.7, sun_pitch=8, sun_yaw=280),
    "night": dict(zenith=[0.04, 0.06, 0.14], horizon=[0.16, 0.2, 0.3], fog=0.014, ambient=[0.3, 0.32, 0.42],
                  sun=[0.6, 0.7, 0.95], sun_intensity=0.55, sun_pitch=45, sun_yaw=320),
}


# The men see and shoot a hundred metres; the fog leaves at least half of a man's colour at that
# range (exp(-(d * density)^2) >= 0.5), so that nobody fires at the player out of a haze that
# hides him. A time of day's own fog is kept where it is lighter.
THICKEST_FOG = 0.0083  # just under sqrt(ln 2) / 100 m


def r3(v):
    return [round(float(a), 3) for a in v]


def rot(yaw):
    return [0, round(yaw % 360, 2), 0]


def turned(lx, lz, yaw):
    """A local offset turned by yaw degrees about y, as the engine turns it (yaw 90 faces +x)."""
    a = math.radians(yaw)
    return lx * math.cos(a) + lz * math.sin(a), -lx * math.sin(a) + lz * math.cos(a)


def shape(primitive, color):
    return {"type": "MeshRenderer", "primitive": primitive, "color": r3(color) + [1]}


def solid(nav=True):
    c = {"type": "BoxCollider"}
    if nav:
        c["navigationStatic"] = True
    return c


class Level:
    def __init__(self, number, title, land, look, seed=1):
        self.number = number
        self.title = title
        self.land = land
        self.look = look
        self.groups = {}
        self.counts = {}
        self.seed = seed
        self.start = None
        self.terrorists = []   # the placement data; emitted as objects in build()
        self.crew = None       # which looks of the fighter this level's men wear
        self.notes = {}
        self.clear = []        # (points, width): roads and paths that scattered trees and rocks keep off
        self._rand = seed * 2654435761 % 4294967296 or 1
        self.shift = (0.0, 0.0)  # where the pieces being placed have their 0, 0 (see at())
        # The landing spot is level ground: the player stands still there for the first lessons.
        land.pad(0, 0, 4, 4, blend=4)

    # ---- small helpers ----
    def random(self):
        self._rand = (self._rand * 1664525 + 1013904223) % 4294967296
        return self._rand / 4294967296.0

    def name(self, base):
        self.counts[base] = self.counts.get(base, 0) + 1
        return "%s%d" % (base, self.counts[base])

    def add(self, group, obj):
        if self.shift != (0.0, 0.0) and "position" in obj:
            x, y, z = obj["position"]
            obj["position"] = r3([x + self.shift[0], y, z + self.shift[1]])
        self.groups.setdefault(group, []).append(obj)
        return obj

    @contextlib.contextmanager
    def at(self, x, z):
        """Places what follows with x, z as its 0, 0: a camp or a farm is written once in its
        own coordinates and set down wherever the level wants it."""
        before = self.shift
        self.shift = (before[0] + x, before[1] + z)
        try:
            yield self
        finally:
            self.shift = before

    def y(self, x, z):
        return self.land.height(x + self.shift[0], z + self.shift[1])

    def lowest(self, x, z, radius):
        return self.land.lowest(x + self.shift[0], z + self.shift[1], radius)

    # ---- raw pieces ----
    def box(self, group, base, x, y, z, size, color, yaw=0.0, collide=True, nav=True, primitive="Box", tag=None):
        """A shape whose bottom sits at y; with collide, a box collider of the same size."""
        o = {"name": self.name(base), "position": r3([x, y + size[1] * 0.5, z]), "scale": r3(size),
             "components": [shape(primitive, color)]}
        if yaw:
            o["rotation"] = rot(yaw)
        if collide:
            o["components"].append(solid(nav))
        if tag:
            o["tag"] = tag
        return self.add(group, o)

    def piece(self, base, x, y, z, scale, color, primitive="Box", rotation=None):
        """A shape without a collider, for parts of a bigger thing (centre at x, y, z)."""
        o = {"name": base, "position": r3([x, y, z]), "scale": r3(scale), "components": [shape(primitive, color)]}
        if rotation:
            o["rotation"] = r3(rotation)
        return o

    def thing(self, group, base, x, y, z, yaw, parts, collider=None):
        """An object made of parts; `collider` is (centre, size) in its own space."""
        o = {"name": self.name(base), "position": r3([x, y, z]), "children": parts}
        if yaw:
            o["rotation"] = rot(yaw)
        if collider:
            centre, size = collider
            o["components"] = [{"type": "BoxCollider", "center": r3(centre), "size": r3(size), "navigationStatic": True}]
        return self.add(group, o)

    # ---- the ground and the sky ----
    def sky(self):
        k = LOOKS[self.look]
        sun_yaw, sun_pitch = k["sun_yaw"], k["sun_pitch"]
        objs = [
            {"name": "Sun", "rotation": [sun_pitch, sun_yaw, 0],
             "components": [{"type": "Light", "color": r3(k["sun"]) + [1], "intensity": k["sun_intensity"]}]},
            # A faint light from the other side, so that walls in shade keep their shape.
            {"name": "Bounce", "rotation": [-30, sun_yaw + 180, 0],
             "components": [{"type": "Light", "color": r3(k["horizon"]) + [1], "intensity": 0.18}]},
            {"name": "Atmosphere", "components": [
                {"type": "RenderSettings", "ambientColor": r3(k["ambient"]) + [1], "fog": True,
                 "fogColor": r3(k["horizon"]) + [1], "fogDensity": min(k["fog"], THICKEST_FOG)},
                {"type": "Sky", "zenithColor": r3(k["zenith"]) + [1], "horizonColor": r3(k["horizon"]) + [1]}]},
        ]
        return objs

    def ground(self, color, steep="rock", low=None, low_below=-1000.0, steep_above=32):
        land = self.land
        look = {"type": "TerrainRenderer", "color": r3(color) + [1], "steepColor": r3(PALETTE[steep]) + [1],
                "steepAbove": steep_above, "variation": 0.07}
        if low is not None:
            look["lowColor"] = r3(low) + [1]
            look["lowBelow"] = low_below
        self.add("Ground", {
            "name": "Terrain", "tag": "Terrain", "position": r3([land.corner()[0], 0, land.corner()[1]]),
            "components": [{"type": "TerrainCollider", "width": 2 * land.half, "length": 2 * land.half,
                            "heights": land.grid(), "navigationStatic": True}, look]})
        # The fence at the edge of the play area: nobody walks off the map.
        p, h, cx, cz = land.play, 30, land.cx, land.cz
        for i, (x, z, sx, sz) in enumerate([(cx, cz + p, 2 * p, 1), (cx, cz - p, 2 * p, 1), (cx + p, cz, 1, 2 * p),
                                            (cx - p, cz, 1, 2 * p)]):
            self.add("Ground", {"name": "Edge%d" % (i + 1), "position": r3([x, self.y(x, z) + h * 0.5 - 5, z]),
                                "scale": r3([sx, h, sz]), "components": [solid()]})

    def water(self, points, width, level):
        """Still water over a riverbed, in pieces along its course."""
        for i in range(len(points) - 1):
            (ax, az), (bx, bz) = points[i], points[i + 1]
            length = math.hypot(bx - ax, bz - az) + width * 0.6
            yaw = math.degrees(math.atan2(bx - ax, bz - az))
            self.add("Ground", {"name": self.name("Water"), "position": r3([(ax + bx) / 2, level, (az + bz) / 2]),
                                "rotation": rot(yaw), "scale": r3([width / 10, 1, length / 10]),
                                "components": [shape("Plane", PALETTE["water"])]})

    def player_start(self, x, z, yaw, y=None):
        self.start = (x, z, yaw, y)

    # ---- buildings ----
    def wall(self, group, x0, z0, yaw, length, height, base, thickness, color, openings=()):
        """A straight wall from (x0, z0) along yaw, with openings (offset along it, width,
        bottom, top): doorways reach the ground, windows sit on a sill."""
        cuts = sorted(openings)
        pieces = []
        at = 0.0
        for (offset, width, bottom, top) in cuts:
            a, b = offset - width / 2, offset + width / 2
            if a > at:
                pieces.append((at, a, 0.0, height))
            if bottom > 0:
                pieces.append((a, b, 0.0, bottom))
            if top < height:
                pieces.append((a, b, top, height))
            at = b
        if at < length:
            pieces.append((at, length, 0.0, height))
        for (a, b, lo, hi) in pieces:
            mid = (a + b) / 2
            dx, dz = turned(0, mid, yaw)
            self.box(group, "Wall", x0 + dx, base + lo, z0 + dz, [thickness, hi - lo, b - a], color, yaw=yaw)

    def building(self, x, z, width, depth, height=3.2, yaw=0.0, color="plaster", doors=(), windows=(),
                 base=None, roof=True, parapet=0.6, group="Buildings", stairs=None, floor=True):
        """A house of four walls with doorways and windows and a flat roof. doors and windows
        are (side, offset) with side one of 'n', 's', 'e', 'w' (north is +z before turning) and
        offset from the middle of that side. Returns the roof height."""
        col = PALETTE[color] if isinstance(color, str) else color
        if base is None:
            base = min(self.y(x + dx, z + dz) for dx in (-width / 2, 0, width / 2) for dz in (-depth / 2, 0, depth / 2))
        t = 0.3
        # South and north run past the corners by half a wall, so that corners close.
        walls = {"s": (-width / 2 - t / 2, -depth / 2, 90, width + t), "n": (-width / 2 - t / 2, depth / 2, 90, width + t),
                 "w": (-width / 2, -depth / 2, 0, depth), "e": (width / 2, -depth / 2, 0, depth)}
        sunk = 0.4  # into the ground, so that no gap shows on a slope
        for side, (lx, lz, wyaw, length) in walls.items():
            openings = []
            for (s, off) in doors:
                if s == side:
                    # Wide enough that the navmesh, eroded by a walker's radius on either
                    # side in 0.3 m cells, always keeps a way through, wherever the cells fall.
                    openings.append((length / 2 + off, 2.1, 0.0, 2.3 + sunk))
            for (s, off) in windows:
                if s == side:
                    openings.append((length / 2 + off, 1.2, 1.0 + sunk, 2.1 + sunk))
            ox, oz = turned(lx, lz, yaw)
            self.wall(group, x + ox, z + oz, yaw + wyaw, length, height + sunk,
                      base - sunk, t, col, openings)
        if floor:
            self.box(group, "Floor", x, base - 0.2, z, [width - t, 0.3, depth - t], PALETTE["concrete_dark"], yaw=yaw)
        top = base + height
        if roof:
            self.box(group, "Roof", x, top, z, [width + 0.4, 0.25, depth + 0.4], PALETTE["roof"], yaw=yaw)
            if parapet:
                for (lx, lz, wyaw, length) in walls.values():
                    ox, oz = turned(lx, lz, yaw)
                    # The roof's edge as a low wall: cover for whoever is up there.
                    self.wall(group, x + ox, z + oz, yaw + wyaw, length, parapet, top + 0.25,
                              0.25, [c * 0.92 for c in col])
        if stairs:
            side, off = stairs
            self.stairs(x, z, width, depth, yaw, side, off, base, top + 0.25, group)
        return top + 0.25

    def stairs(self, x, z, width, depth, yaw, side, off, base, top, group):
        """Steps up the outside of a wall to the roof, rising along the wall."""
        steps = int(math.ceil((top - base) / 0.3))
        rise = (top - base) / steps
        run = 0.42
        # Along the east or west wall, climbing toward +z (local), 1.2 m out from it.
        sx = width / 2 + 0.75 if side == "e" else -width / 2 - 0.75
        z0 = off - steps * run / 2
        for i in range(steps):
            lz = z0 + (i + 0.5) * run
            h = rise * (i + 1)
            dx, dz = turned(sx, lz, yaw)
            self.box(group, "Step", x + dx, base - 0.3, z + dz, [1.2, h + 0.3, run + 0.02], PALETTE["concrete"], yaw=yaw)
        # A landing that meets the roof.
        dx, dz = turned(sx, z0 + steps * run + 0.6, yaw)
        self.box(group, "Step", x + dx, base - 0.3, z + dz, [1.2, top - base + 0.3 - 0.25, 1.2], PALETTE["concrete"], yaw=yaw)

    def shack(self, x, z, yaw=0.0, color="timber", door=("s", 0.0), width=4.0, depth=3.5):
        return self.building(x, z, width, depth, height=2.7, yaw=yaw, color=color, doors=[door],
                             windows=[("e", 0.0)], parapet=0)

    def tower(self, x, z, height=5.0, group="Buildings"):
        """A watchtower: four legs, a platform with a parapet, and a roof on posts. Returns the
        platform's height."""
        base = self.lowest(x, z, 2.2)
        legs = []
        for dx in (-1.9, 1.9):
            for dz in (-1.9, 1.9):
                legs.append(self.piece("Leg", dx, height / 2, dz, [0.25, height, 0.25], PALETTE["timber_dark"]))
        self.thing(group, "TowerLegs", x, base, z, 0, legs)
        # Wide enough that a man up there still has room to stand inside the rails.
        self.box(group, "Platform", x, base + height, z, [4.4, 0.25, 4.4], PALETTE["timber"])
        top = base + height + 0.25
        for (lx, lz, wyaw, length) in [(-2.15, -2.15, 90, 4.3), (-2.15, 2.15, 90, 4.3), (-2.15, -2.15, 0, 4.3), (2.15, -2.15, 0, 4.3)]:
            mid = turned(0, length / 2, wyaw)
            self.box(group, "Rail", x + lx + mid[0], top, z + lz + mid[1], [0.15, 0.9, length], PALETTE["timber"], yaw=wyaw)
        posts = [self.piece("Post", dx, 1.1, dz, [0.15, 2.2, 0.15], PALETTE["timber_dark"]) for dx in (-2.0, 2.0) for dz in (-2.0, 2.0)]
        posts.append(self.piece("Cap", 0, 2.3, 0, [4.8, 0.2, 4.8], PALETTE["canvas"]))
        self.thing(group, "TowerRoof", x, top, z, 0, posts)
        return top

    def compound(self, x, z, width, depth, height=2.6, gates=(), color="mud_brick", yaw=0.0):
        """A walled yard; gates are (side, offset, width)."""
        col = PALETTE[color]
        walls = {"s": (-width / 2, -depth / 2, 90, width), "n": (-width / 2, depth / 2, 90, width),
                 "w": (-width / 2, -depth / 2, 0, depth), "e": (width / 2, -depth / 2, 0, depth)}
        for side, (lx, lz, wyaw, length) in walls.items():
            openings = [(length / 2 + off, w, 0.0, height + 1) for (s, off, w) in gates if s == side]
            ox, oz = turned(lx, lz, yaw)
            ex, ez = turned(0, length, yaw + wyaw)
            mx, mz = turned(0, length / 2, yaw + wyaw)
            base = min(self.y(x + ox, z + oz), self.y(x + ox + ex, z + oz + ez), self.y(x + ox + mx, z + oz + mz))
            self.wall("Compound", x + ox, z + oz, yaw + wyaw, length + 0.4, height + 0.6, base - 0.6, 0.45, col, openings)

    # ---- cover ----
    def crate(self, x, z, size=1.2, yaw=0.0, stack=1, color="crate"):
        y = self.lowest(x, z, size * 0.5)
        for i in range(stack):
            s = size * (1 - 0.12 * i)
            self.box("Cover", "Crate", x, y, z, [s, s, s], PALETTE[color], yaw=yaw + i * 17)
            y += s

    def crates(self, x, z, yaw=0.0):
        """A small dump of crates: a stack and a few around it."""
        self.crate(x, z, yaw=yaw, stack=2)
        dx, dz = turned(1.35, 0.1, yaw)
        self.crate(x + dx, z + dz, size=1.1, yaw=yaw + 8)
        dx, dz = turned(0.2, -1.3, yaw)
        self.crate(x + dx, z + dz, size=0.8, yaw=yaw - 12, color="ammo_box")

    # ---- weapons lying about ----
    def weapon(self, x, z, kind, yaw=0.0):
        """A weapon on the ground (a prefab of assets/prefabs/pickups, written by the weapons
        tool): taking it hands it over, or tops up its reserve when the player has it already."""
        return self.add("Weapons", {"name": self.name("Weapon"), "prefab": "pickups/" + kind,
                                    "position": r3([x, self.y(x, z), z]), "rotation": rot(yaw)})

    def rack(self, x, z, kind, yaw=0.0):
        """A weapon rack: a trestle with a weapon lying on it that never runs out; a weapon taken
        from it is not left behind again when the player drops it."""
        y = self.lowest(x, z, 0.8)
        top = 0.9
        wood, dark = PALETTE["timber"], PALETTE["timber_dark"]
        parts = [self.piece("Top", 0, top - 0.04, 0, [0.8, 0.08, 1.4], wood)]
        for sx in (-0.32, 0.32):
            for sz in (-0.6, 0.6):
                parts.append(self.piece("Leg", sx, (top - 0.08) / 2, sz, [0.07, top - 0.08, 0.07], dark))
        parts.append(self.piece("Brace", 0, 0.3, 0, [0.06, 0.06, 1.2], dark))
        self.thing("Weapons", "Rack", x, y, z, yaw, parts, collider=([0, top / 2, 0], [0.8, top, 1.4]))
        return self.add("Weapons", {"name": self.name("RackWeapon"), "prefab": "pickups/" + kind,
                                    "position": r3([x, y + top, z]), "rotation": rot(yaw),
                                    "set": {"WeaponPickup": {"removeOnUse": False}}})

    def barrel(self, x, z, color="barrel_red"):
        y = self.lowest(x, z, 0.35)
        self.add("Cover", {"name": self.name("Barrel"), "position": r3([x, y + 0.45, z]), "scale": [0.6, 0.45, 0.6],
                           "components": [shape("Cylinder", PALETTE[color]), solid()]})

    def barrels(self, x, z, count=3, colors=("barrel_red", "barrel_blue", "barrel_green")):
        for i in range(count):
            a = i * 2.4
            self.barrel(x + math.cos(a) * 0.7 * (i > 0), z + math.sin(a) * 0.7 * (i > 0), colors[i % len(colors)])

    def sandbags(self, x, z, yaw=0.0, length=3.0, curve=0.0):
        """A low wall of bags, two rows, to crouch behind."""
        y = self.lowest(x, z, length / 2)
        bags = []
        n = max(2, int(round(length / 0.75)))
        for row in range(2):
            count = n - row
            for i in range(count):
                lx = (i - (count - 1) / 2) * (length / n)
                lz = curve * (lx / max(length / 2, 0.1)) ** 2
                bags.append(self.piece("Bag", lx, 0.18 + row * 0.34, lz, [0.78, 0.36, 0.5], PALETTE["sandbag"], "Sphere"))
        self.thing("Cover", "Sandbags", x, y, z, yaw, bags, collider=([0, 0.4, curve * 0.5], [length, 0.85, 0.6 + abs(curve)]))

    def low_wall(self, x, z, yaw=0.0, length=4.0, height=1.1, color="mud_brick"):
        y = self.lowest(x, z, length / 2)
        self.box("Cover", "LowWall", x, y - 0.3, z, [length, height + 0.3, 0.4], PALETTE[color], yaw=yaw + 90)

    def wreck(self, x, z, yaw=0.0, kind="car"):
        """A burnt-out car or truck, tipped a little, wheels and all. It is solid where it is
        drawn: the body down to the ground, and the cabin (or the truck's cab and bed) on top, so
        that a shot over the bonnet or the boot flies on instead of stopping in the air above it."""
        y = self.lowest(x, z, 2.0)
        if kind == "truck":
            length, width, body = 6.0, 2.3, 1.2
            parts = [self.piece("Chassis", 0, 0.75, 0, [width, 0.4, length], PALETTE["burnt"]),
                     self.piece("Cab", 0, 1.6, length / 2 - 0.9, [width, 1.4, 1.7], PALETTE["rust"]),
                     self.piece("Bed", 0, 1.3, -0.8, [width, 0.7, length - 2.0], PALETTE["olive"])]
            solids = [([0, 0.475, 0], [width, 0.95, length]), ([0, 1.6, length / 2 - 0.9], [width, 1.4, 1.7]),
                      ([0, 1.3, -0.8], [width, 0.7, length - 2.0])]
        else:
            length, width, body = 4.2, 1.8, 0.7
            parts = [self.piece("Body", 0, 0.75, 0, [width, body, length], PALETTE["rust"]),
                     self.piece("Cabin", 0, 1.35, -0.2, [width * 0.9, 0.55, length * 0.5], PALETTE["burnt"])]
            solids = [([0, 0.55, 0], [width, 1.1, length]), ([0, 1.35, -0.2], [width * 0.9, 0.55, length * 0.5])]
        for sx in (-1, 1):
            for sz in (-1, 1):
                parts.append(self.piece("Wheel", sx * (width / 2 - 0.05), 0.38, sz * (length / 2 - 0.8), [0.75, 0.14, 0.75],
                                        PALETTE["tyre"], "Cylinder", [0, 0, 90]))
        o = self.thing("Cover", "Wreck", x, y, z, yaw, parts)
        o["components"] = [{"type": "BoxCollider", "center": r3(c), "size": r3(size), "navigationStatic": True}
                           for c, size in solids]
        o["rotation"] = [0, round(yaw % 360, 2), round((self.random() - 0.5) * 6, 2)]

    def tent(self, x, z, yaw=0.0, color="canvas"):
        """A ridge tent: two sloped sheets meeting over a pole. Each sheet is solid where it is
        drawn, thickened inwards, so that a bullet or a grenade stops on the canvas and a shot
        over the ridge flies on, rather than a box round the tent whose top and sides stand in
        the air over the slopes; under the ridge is too low for anyone to walk."""
        y = self.lowest(x, z, 1.5)
        # Sheets set in far enough that their tops meet: no slit along the ridge.
        slope, width, thick, length, inset = 50, 1.8, 0.08, 3.0, 0.55
        parts = []
        for side in (-1, 1):
            sheet = self.piece("Sheet", side * inset, 0.8, 0, [width, thick, length], PALETTE[color], "Box", [0, 0, -side * slope])
            sheet["components"].append({"type": "BoxCollider", "center": [0, -1, 0], "size": [1, 3, 1],
                                        "navigationStatic": True})
            parts.append(sheet)
        parts.append(self.piece("Pole", 0, 0.7, length / 2 - 0.05, [0.08, 1.4, 0.08], PALETTE["timber_dark"]))
        self.thing("Cover", "Tent", x, y, z, yaw, parts)

    def container(self, x, z, yaw=0.0, color="rust", stack=1):
        y = self.lowest(x, z, 3.0)
        for i in range(stack):
            c = PALETTE[color] if i == 0 else PALETTE["barrel_blue"]
            self.box("Cover", "Container", x, y + i * 2.6, z, [2.4, 2.6, 6.0], c, yaw=yaw + i * 4)

    def barrier(self, x, z, yaw=0.0, length=5.0):
        """A checkpoint's striped pole on two posts."""
        y = self.y(x, z)
        parts = [self.piece("Post", -length / 2, 0.55, 0, [0.3, 1.1, 0.3], PALETTE["concrete"]),
                 self.piece("Post", length / 2, 0.55, 0, [0.3, 1.1, 0.3], PALETTE["concrete"]),
                 self.piece("Pole", 0, 1.0, 0, [length, 0.14, 0.14], PALETTE["marker"])]
        self.thing("Cover", "Barrier", x, y, z, yaw, parts)

    # ---- nature ----
    def tree(self, x, z, kind="broad", size=1.0):
        y = self.lowest(x, z, 0.4) - 0.2
        s = size * (0.85 + 0.3 * self.random())
        spin = self.random() * 360
        if kind == "pine":
            # Tiers of needles, each a flat disc: cheap to draw, and a forest of them still reads
            # as pines from far off.
            parts = [self.piece("Trunk", 0, 1.5 * s, 0, [0.35 * s, 1.5 * s, 0.35 * s], PALETTE["trunk"], "Cylinder")]
            for k, (height, width) in enumerate([(2.3, 3.2), (3.5, 2.5), (4.6, 1.8), (5.6, 1.0)]):
                parts.append(self.piece("Needles", 0, height * s, 0, [width * s, 0.55 * s, width * s],
                                        PALETTE["pine" if k % 2 == 0 else "leaf_dark"], "Cylinder", [0, k * 20, 0]))
        elif kind == "dry":
            parts = [self.piece("Trunk", 0, 1.2 * s, 0, [0.3 * s, 1.2 * s, 0.3 * s], PALETTE["trunk"], "Cylinder"),
                     self.piece("Crown", 0.3 * s, 2.8 * s, 0, [3.6 * s, 1.1 * s, 3.0 * s], PALETTE["leaf_dry"], "Sphere")]
        else:
            # One round crown: spheres are the dearest shape to draw, and a wood has dozens.
            shade = "leaf" if self.random() < 0.6 else "leaf_dark"
            parts = [self.piece("Trunk", 0, 1.3 * s, 0, [0.4 * s, 1.3 * s, 0.4 * s], PALETTE["trunk"], "Cylinder"),
                     self.piece("Crown", 0.2 * s, 3.6 * s, 0, [3.8 * s, 3.0 * s, 3.5 * s], PALETTE[shade], "Sphere")]
        self.thing("Nature", "Tree", x, y, z, spin, parts, collider=([0, 1.5 * s, 0], [0.5 * s, 3.0 * s, 0.5 * s]))

    def rock(self, x, z, size=1.5, color="rock"):
        y = self.lowest(x, z, size * 0.4)
        a, b = 0.7 + 0.6 * self.random(), 0.6 + 0.5 * self.random()
        parts = [self.piece("Stone", 0, size * 0.25 * b, 0, [size, size * b, size * a], PALETTE[color], "Sphere",
                            [self.random() * 20, 0, self.random() * 20]),
                 self.piece("Stone", size * 0.35, size * 0.15, size * 0.2, [size * 0.55, size * 0.5 * b, size * 0.6],
                            PALETTE["rock_dark"] if color == "rock" else PALETTE[color], "Sphere")]
        self.thing("Nature", "Rock", x, y, z, self.random() * 360, parts,
                   collider=([0, size * 0.3 * b, 0], [size * 0.8, size * 0.7 * b, size * a * 0.8]))

    def keep_clear(self, points, width):
        """A road or path: nothing is scattered on it."""
        self.clear.append((points, width))

    def _on_clear_path(self, x, z):
        from land import _polyline_distance
        return any(_polyline_distance(x, z, pts) < w / 2 + 1.5 for (pts, w) in self.clear)

    def _near_a_terrorist(self, x, z, clear=3.0):
        """Whether a spot (level coordinates) is where a terrorist stands or walks to: no tree or
        rock grows on a man's post or on the points of his beat."""
        for t in self.terrorists:
            for (px, pz) in [(t["x"], t["z"])] + t["route"]:
                if math.hypot(x - px, z - pz) < clear:
                    return True
        return False

    def scatter(self, kind, count, area, avoid=(), size=1.0, **kw):
        """Trees or rocks at random spots of an area (x0, z0, x1, z1), clear of the circles in
        avoid ((x, z, radius) each)."""
        placed = 0
        tries = 0
        while placed < count and tries < count * 30:
            tries += 1
            x = area[0] + (area[2] - area[0]) * self.random()
            z = area[1] + (area[3] - area[1]) * self.random()
            if any(math.hypot(x - ax, z - az) < ar for (ax, az, ar) in avoid):
                continue
            if self._near_a_terrorist(x + self.shift[0], z + self.shift[1]):
                continue
            wx, wz = x + self.shift[0], z + self.shift[1]
            if not self.land.inside(wx, wz, 2) or self._on_clear_path(wx, wz) or math.hypot(wx, wz) < 8:
                continue
            if kind == "rock":
                self.rock(x, z, size * (0.7 + 0.8 * self.random()), **kw)
            else:
                self.tree(x, z, kind, size)
            placed += 1

    # ---- outposts ----
    def facing_home(self, x, z):
        """The yaw that looks from x, z (in the pieces' frame) toward the landing point."""
        wx, wz = x + self.shift[0], z + self.shift[1]
        return math.degrees(math.atan2(-wx, -wz))

    def outpost(self, x, z, men, hold=0, follow=0, radius=4.5, facing=None, variant=0, detector=None,
                hut=None, crates=True, barrels=True):
        """A group of fighters round a spot, with cover on the side they watch: `men` of them in
        an arc `radius` out, facing the way in (toward the landing point unless `facing`, in
        degrees, says otherwise). The first `hold` keep their places when alerted and fight from
        there; the next `follow` come after the player; the rest shift between two spots of the
        post. `detector` is the size of the trigger on the way in that alerts the first man;
        `hut` puts a shack ('shack') or a tent ('tent') behind them. Stand it on a pad."""
        yaw = self.facing_home(x, z) if facing is None else facing
        ahead = turned(0, 1, yaw)
        side = turned(1, 0, yaw)
        front = (x + ahead[0] * (radius + 1.5), z + ahead[1] * (radius + 1.5))
        self.sandbags(front[0], front[1], yaw=yaw, length=4.5, curve=-0.6)
        if crates:
            self.crates(x + side[0] * (radius + 1) + ahead[0], z + side[1] * (radius + 1) + ahead[1], yaw=yaw + 15)
        if barrels:
            self.barrels(x - side[0] * (radius + 1) + ahead[0], z - side[1] * (radius + 1) + ahead[1], 2)
        if hut == "shack":
            self.shack(x - ahead[0] * (radius + 3), z - ahead[1] * (radius + 3), yaw=yaw, door=("n", 0))
        elif hut == "tent":
            self.tent(x - ahead[0] * (radius + 2.5), z - ahead[1] * (radius + 2.5), yaw=yaw + 90)
        for i in range(men):
            # Spread across the arc that faces the way in, the first man in the middle.
            k = (i + 1) // 2 * (1 if i % 2 else -1)
            a = yaw + k * (110.0 / max(men, 2))
            lx, lz = turned(0, radius * (0.55 if i == 0 else 0.8), a)
            spot = (x + lx, z + lz)
            if i < hold:
                route, alert = [spot], "WAYPOINTS"
            else:
                back = (x + lx * 0.3 - ahead[0] * 1.5, z + lz * 0.3 - ahead[1] * 1.5)
                route, alert = [spot, back], ("FOLLOWER" if i < hold + follow else "WAYPOINTS")
            self.terrorist(spot[0], spot[1], yaw=a, alert=alert, route=route, variant=variant + i,
                           detector=detector if i == 0 else None)

    def patrol(self, points, variant=0, random=False, alert="WAYPOINTS", stay=None):
        """A man walking a beat between posts; he stops a while at each point (`stay` seconds;
        the first stop is where he starts, so a long one holds him back)."""
        (x, z), (nx, nz) = points[0], points[1]
        self.terrorist(x, z, yaw=math.degrees(math.atan2(nx - x, nz - z)), start="WALKER", alert=alert,
                       route=points, random=random, variant=variant, stay=stay)

    # ---- terrorists ----
    def terrorist(self, x, z, yaw=180.0, start="IDLE", alert="WAYPOINTS", route=(), random=False, alerted=False,
                  detector=None, variant=0, y=None, shooting_distance=None, stay=None):
        """Where a terrorist stands and how it behaves: start IDLE or WALKER, alert WAYPOINTS or
        FOLLOWER, its route (points), a detector trigger (its size across) at the approach,
        whether it starts alerted, and for a walker how long he stays at each point (`stay`)."""
        sx, sz = self.shift
        self.terrorists.append(dict(x=x + sx, z=z + sz, y=y, yaw=yaw, start=start, alert=alert,
                                    route=[(px + sx, pz + sz) for (px, pz) in route], random=random,
                                    alerted=alerted, detector=detector, variant=variant,
                                    shooting_distance=shooting_distance, stay=stay))
