"""The shape of a level's ground: a height function built from hills, ridges, valleys, riverbeds
and flattened pads, sampled on the grid that the TerrainCollider and the terrain drawing share."""

import math


def _segment_distance(x, z, a, b):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    length2 = dx * dx + dz * dz
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / length2))
    px, pz = ax + t * dx, az + t * dz
    return math.hypot(x - px, z - pz)


def _polyline_distance(x, z, points):
    return min(_segment_distance(x, z, points[i], points[i + 1]) for i in range(len(points) - 1))


def _smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


class Land:
    """Heights in level coordinates (the player's drop point is 0, 0). The terrain spans
    half on either side of its middle, `centre` (x, z), which need not be the drop point: a
    level may land the player near one side of its map. The play area inside it is fenced at
    `play` from the middle. Big maps take a coarser grid, so that they load and draw as fast
    as small ones."""

    def __init__(self, half=90.0, play=70.0, spacing=None, base=0.0, centre=(0.0, 0.0)):
        self.half = half
        self.play = play
        self.spacing = spacing or (2.5 if half <= 110 else 4.0)
        self.cx, self.cz = centre
        self.base = base
        self.shapes = []  # applied in order: f(x, z, h) -> h
        self.pads = []    # flattened last, so that buildings stand level whatever is around them
        self._grid = None

    # ---- shapes ----
    def hill(self, x, z, radius, height):
        def f(px, pz, h):
            d2 = ((px - x) ** 2 + (pz - z) ** 2) / (radius * radius)
            return h + height * math.exp(-d2 * 2.0)
        self.shapes.append(f)
        return self

    def ridge(self, points, radius, height):
        def f(px, pz, h):
            d = _polyline_distance(px, pz, points) / radius
            return h + height * math.exp(-d * d * 2.0)
        self.shapes.append(f)
        return self

    def valley(self, points, width, depth):
        """A broad trough along a line: its floor is `width` across, its sides ease out as far again."""
        def f(px, pz, h):
            d = _polyline_distance(px, pz, points)
            return h - depth * (1 - _smooth((d - width * 0.5) / width))
        self.shapes.append(f)
        return self

    def riverbed(self, points, width, depth, bank=4.0):
        """A channel with a flat bed and banks `bank` wide: cut after the hills, so its bed is
        `depth` below the ground it crosses."""
        def f(px, pz, h):
            d = _polyline_distance(px, pz, points)
            return h - depth * (1 - _smooth((d - width * 0.5) / bank))
        self.shapes.append(f)
        return self

    def waves(self, amplitude, wavelength, seed=0):
        """Gentle unevenness, so that open ground is never a table."""
        k = 2 * math.pi / wavelength
        a1, a2, a3 = 0.7 + seed * 0.37, 1.3 + seed * 0.11, 2.1 + seed * 0.53

        def f(px, pz, h):
            return h + amplitude * (0.5 * math.sin(px * k + a1) * math.cos(pz * k * 0.8 + a2)
                                    + 0.3 * math.sin((px + pz) * k * 1.7 + a3)
                                    + 0.2 * math.cos((px - pz) * k * 2.9 + a1 * 2))
        self.shapes.append(f)
        return self

    def rim(self, height):
        """Hills along the edge of the map, past the fence: the world seems to go on."""
        def f(px, pz, h):
            edge = max(abs(px - self.cx), abs(pz - self.cz))
            return h + height * _smooth((edge - self.play) / (self.half - self.play))
        self.shapes.append(f)
        return self

    def pad(self, x, z, width, depth, blend=6.0, height=None, yaw=0.0, slope=0.42):
        """Flattens a rectangle (centred at x, z, turned by yaw degrees) to `height`, or to the
        ground at its centre. Around it the ground is cut or banked up so that it never climbs
        faster than `slope` (rise over run) toward the pad: an embankment anyone can walk up.
        The flat reaches a grid cell past the rectangle, so that the collider's triangles, which
        join grid points, are flat over all of it."""
        width, depth = width + 2 * self.spacing, depth + 2 * self.spacing
        self.pads.append((x, z, width, depth, blend, height, yaw, slope))
        self._grid = None
        return self

    # ---- reading ----
    def raw(self, x, z):
        h = self.base
        for f in self.shapes:
            h = f(x, z, h)
        return h

    def natural(self, x, z):
        """The height with every pad applied, analytically."""
        h = self.raw(x, z)
        for (cx, cz, w, d, blend, height, yaw, slope) in self.pads:
            level = self.raw(cx, cz) if height is None else height
            a = math.radians(yaw)
            lx = (x - cx) * math.cos(a) - (z - cz) * math.sin(a)
            lz = (x - cx) * math.sin(a) + (z - cz) * math.cos(a)
            out = math.hypot(max(0.0, abs(lx) - w * 0.5), max(0.0, abs(lz) - d * 0.5))
            # A short smooth shoulder, then the bank.
            reach = slope * (out + blend * 0.25 * _smooth(out / blend)) if out > 0 else 0.0
            h = max(level - reach, min(level + reach, h))
        return h

    def pad_height(self, index):
        (cx, cz, w, d, blend, height, yaw, slope) = self.pads[index]
        return self.raw(cx, cz) if height is None else height

    def size(self):
        n = int(round(2 * self.half / self.spacing)) + 1
        return n

    def corner(self):
        """The terrain's low corner (x, z), where its grid starts."""
        return self.cx - self.half, self.cz - self.half

    def inside(self, x, z, margin=0.0):
        """Whether a point lies inside the fence, `margin` clear of it."""
        return max(abs(x - self.cx), abs(z - self.cz)) <= self.play - margin

    def grid(self):
        if self._grid is None:
            n = self.size()
            x0, z0 = self.corner()
            self._grid = [[round(self.natural(x0 + c * self.spacing, z0 + r * self.spacing), 2)
                           for c in range(n)] for r in range(n)]
        return self._grid

    def height(self, x, z):
        """The ground as the collider has it: the grid, split on the same diagonal."""
        g = self.grid()
        n = len(g)
        x0, z0 = self.corner()
        fx = (x - x0) / self.spacing
        fz = (z - z0) / self.spacing
        if fx < 0 or fz < 0 or fx > n - 1 or fz > n - 1:
            return 0.0
        c = min(int(fx), n - 2)
        r = min(int(fz), n - 2)
        u, v = fx - c, fz - r
        h00, h10, h01, h11 = g[r][c], g[r][c + 1], g[r + 1][c], g[r + 1][c + 1]
        if u + v <= 1:
            return h00 + u * (h10 - h00) + v * (h01 - h00)
        return h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11)

    def lowest(self, x, z, radius):
        """The lowest ground under a footprint, so that what stands there never floats."""
        return min(self.height(x + dx * radius, z + dz * radius)
                   for dx, dz in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1), (0.7, 0.7), (-0.7, 0.7), (0.7, -0.7), (-0.7, -0.7)))
