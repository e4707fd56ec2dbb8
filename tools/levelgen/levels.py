"""The ten places of the mission, in play order: from a few guards in the open to a defended
compound. Coordinates are metres from the point where the player lands; +z is ahead of them."""

from kit import PALETTE, Level
from land import Land

# Where the cut scene drops the player for each level (its start poses, on the ground).
DROP_ZONES = [(-120, 60), (80, -40), (220, 120), (-260, 200), (40, 260),
              (300, -220), (-180, -160), (150, -300), (-320, -20), (260, 300)]

GRASS = [0.36, 0.45, 0.24]
DRY_GRASS = [0.52, 0.5, 0.3]
DUST = [0.66, 0.56, 0.4]
FOREST = [0.26, 0.37, 0.2]
MUD = [0.42, 0.36, 0.27]


def brief(objective, reward, target, sniper=False):
    return {"objective": objective, "reward": reward, "target": target, "isSniperLevel": sniper}


def pads(land, spots, size=16, blend=6):
    """Level ground for each post, so that its men and its cover stand flat."""
    for (x, z) in spots:
        land.pad(x, z, size, size, blend=blend)
    return land


def level01():
    """Valley road: a quiet morning. A rise across the valley hides the landing point, so the
    first lessons are learnt out of sight; beyond it the road climbs past a pair of men at a bend
    to a roadside camp, and on up the valley past a few more pairs and threes standing about in
    the open, each out of earshot of the next, so that the player meets them one group at a
    time."""
    road = [(0, -90), (6, 40), (2, 100), (-20, 150), (-10, 220), (16, 270), (-4, 320)]
    # The grid keeps its corner where it was, so that the ground near the landing point stays as
    # it is while the valley runs on further.
    land = Land(half=193, play=173, centre=(0, 143)).valley(road, 28, 5).hill(-42, 20, 22, 9).hill(44, 45, 26, 12)
    land.hill(-60, 110, 30, 10).hill(55, 130, 34, 12).ridge([(-40, 24), (40, 21)], 12, 4.6).waves(0.7, 40, seed=1).rim(14)
    land.hill(-58, 250, 34, 11).hill(62, 300, 30, 9)
    # Two more rises across the upper valley: the last groups show only once the player is over
    # the top, as the first did.
    land.ridge([(-70, 236), (70, 230)], 11, 5).ridge([(-70, 280), (70, 276)], 11, 5)
    land.pad(6, 129, 8, 7)
    posts = [(3, 68), (-30, 168), (-4, 214), (32, 260), (-12, 302)]
    pads(land, posts, size=12)
    L = Level(1, "Valley Road", land, "morning", seed=11)
    L.crew = ["Terrorist", "TerroristDesert"]
    L.ground(GRASS, low=[0.5, 0.46, 0.34], low_below=-5.6)
    L.player_start(0, 0, 0)
    L.keep_clear(road, 8)
    # On the crest: something to crouch behind when the valley comes into view.
    L.low_wall(-4, 24, yaw=85, length=3)
    L.crate(5, 23, yaw=30)
    # A rifle left on the crest by the last patrol.
    L.weapon(2.5, 20.5, "AK47", yaw=75)
    L.rock(-12, 22, 2.2)
    # The bend below the camp: the first pair, one of whom comes after the player once he hears
    # the shooting.
    L.outpost(3, 68, 2, follow=1, variant=1)
    # The camp, up the road.
    with L.at(0, 77):
        L.shack(6, 52, yaw=10, door=("s", 0.5))
        L.wreck(3, 36, yaw=35)
        L.crates(-7, 40, yaw=12)
        L.sandbags(1, 42, yaw=0, length=3.5, curve=0.4)
        L.barrels(11, 40, 3)
        L.tent(-11, 50, yaw=-20)
        L.terrorist(-3, 45, yaw=190, route=[(-3, 45), (-9, 48), (2, 50)], variant=0)
        L.terrorist(7, 46, yaw=170, route=[(7, 46), (12, 49), (3, 51)], variant=1)
        L.terrorist(-13, 55, yaw=150, route=[(-13, 55), (-6, 58), (-16, 48)], variant=3)
    # The road past it: men idling in twos and threes, each group out of earshot of the next.
    L.outpost(-30, 168, 2, hold=1, hut="tent", variant=0)
    L.outpost(-4, 214, 3, hold=1, hut="shack", variant=1)
    L.outpost(32, 260, 2, hold=1, variant=0)
    L.outpost(-12, 302, 2, hold=1, hut="tent", variant=1)
    around = [(x, z, 10) for (x, z) in posts]
    L.scatter("broad", 38, (-160, -25, -22, 310), avoid=[(0, 0, 8)] + around)
    L.scatter("broad", 32, (22, -25, 160, 310), avoid=[(6, 129, 10)] + around)
    L.scatter("rock", 22, (-160, -25, 160, 310), avoid=[(0, 0, 8), (0, 121, 16), (0, 23, 10)] + around, size=1.4)
    return L, brief("Drop into the valley, cross the rise and follow the road: take out 13 of the terrorists guarding it.",
                    100, 13)


def level02():
    """The farm: a house and a barn in rolling fields, two men walking the fence, a hut in the
    far field, a pair at the lane's gate, and the hay sheds at the top of the fields."""
    land = Land(half=172, play=152, centre=(0, 112)).waves(1.6, 55, seed=2).hill(-45, -10, 30, 8).hill(40, 170, 30, 10)
    land.hill(70, 40, 34, 9).hill(-80, 90, 30, 8).hill(10, 210, 34, 9).rim(12)
    land.pad(0, 117, 36, 28, blend=8).pad(-24, 258, 22, 14, blend=8)
    pads(land, [(34, 62), (-62, 152), (66, 196), (-80, 40), (44, 240)], size=12)
    L = Level(2, "Farmhouse", land, "midday", seed=22)
    L.crew = ["Terrorist", "TerroristGuard", "TerroristDesert"]
    L.ground([0.42, 0.5, 0.26], steep="rock")
    L.player_start(0, 0, 0)
    # A gun dropped in the field where the player lands.
    L.weapon(0.3, 5, "MP5", yaw=70)
    with L.at(0, 75):
        # A shotgun by the yard's crates.
        L.weapon(-2.5, 33, "Shotgun", yaw=-30)
        top = L.building(-5, 46, 10, 8, height=3.0, color="plaster", doors=[("s", -2), ("n", 1)],
                         windows=[("s", 2.5), ("e", 0), ("w", -1.5), ("w", 1.5), ("n", -2.5)])
        L.building(9, 40, 9, 11, height=3.6, color="timber", doors=[("w", 1), ("n", 0)], windows=[("e", -2)], parapet=0)
        for x in range(-16, 18, 6):
            L.low_wall(x, 29, yaw=90, length=5.2, height=1.0, color="timber")
        L.low_wall(-18, 36, yaw=0, length=10, height=1.0, color="timber")
        L.low_wall(18, 48, yaw=0, length=10, height=1.0, color="timber")
        L.crates(2, 36, yaw=20)
        L.barrels(-11, 40, 2)
        L.wreck(-12, 52, yaw=70, kind="truck")
        L.sandbags(4, 31, yaw=0, length=3)
        for row in range(3):
            for col in range(5):
                L.tree(-40 + col * 6, 14 + row * 8, "broad", 0.8)
        L.terrorist(-1, 36, yaw=190, route=[(-1, 36), (-8, 38), (2, 40)], variant=0)
        L.terrorist(9, 33, yaw=180, route=[(9, 33), (14, 34), (4, 34)], variant=1)
        L.terrorist(-6, 46, yaw=180, y=top - 3.0 - 0.25 + 0.0, route=[(-6, 46), (-3, 47)], variant=2)
        L.terrorist(-20, 30, yaw=90, start="WALKER", route=[(-20, 30), (-20, 54), (20, 56), (21, 30)], variant=3)
        L.terrorist(20, 52, yaw=270, start="WALKER", alert="FOLLOWER", route=[(21, 52), (21, 28), (-20, 27), (-21, 55)],
                    variant=1)
    # The lane's gate, and the hut in the far field.
    L.outpost(34, 62, 2, follow=1, variant=0)
    L.outpost(-62, 152, 3, hold=1, hut="shack", variant=2)
    L.outpost(66, 196, 3, hold=2, hut="tent", variant=1)
    # The hay sheds at the top of the fields, over the hill from the farm, and a post beside them.
    with L.at(-24, 258):
        L.building(-5, 0, 8, 6, height=3.2, color="timber", doors=[("s", 0)], windows=[("e", 0)], parapet=0)
        L.building(6, 1, 6, 6, height=3.0, color="timber_dark", doors=[("s", 0), ("w", 0)], parapet=0)
        L.crates(0, -6, yaw=10)
        L.wreck(-12, -7, yaw=60, kind="truck")
        L.terrorist(-2, -5, yaw=180, route=[(-2, -5), (3, -6)], variant=0)
        L.terrorist(9, -5, yaw=190, alert="FOLLOWER", route=[(9, -5)], variant=1)
        L.terrorist(-8, -4, yaw=170, route=[(-8, -4), (-10, 3)], variant=2)
    L.outpost(44, 240, 2, hold=1, variant=0)
    L.outpost(-80, 40, 2, hold=1, variant=0)
    L.patrol([(-40, 80), (-60, 140), (-20, 150)], variant=3)
    L.scatter("broad", 18, (20, -40, 100, 40), avoid=[(0, 0, 8), (34, 62, 9)])
    L.scatter("broad", 14, (-100, 40, -30, 170), avoid=[(-62, 152, 10), (-50, 110, 8)])
    L.scatter("broad", 16, (-120, 170, 120, 255), avoid=[(-24, 258, 18), (44, 240, 10), (66, 196, 10)])
    L.scatter("rock", 14, (-100, -45, 100, 170), avoid=[(0, 0, 8), (0, 117, 24), (34, 62, 8), (-62, 152, 9)])
    return L, brief("Clear the farm and its fields: take out 18 terrorists holed up in the house, the barn, the huts and the hay sheds.",
                    150, 18)


def level03():
    """The ridge checkpoint: a road through a pass, a post on the way up, a barrier and a tower
    on the crest, men along the ridge, and a rear camp beyond it."""
    road = [(0, -90), (0, 270)]
    land = Land(half=181, play=161, centre=(0, 126)).ridge([(-140, 130), (-20, 126), (20, 132), (140, 126)], 34, 12)
    land.valley(road, 12, 11).waves(0.8, 35, seed=3).hill(-60, 40, 30, 8).hill(60, 30, 30, 7).hill(-70, 270, 30, 9).rim(10)
    land.pad(0, 130, 14, 16, blend=16).pad(44, 276, 24, 18, blend=8)
    pads(land, [(10, 62), (0, 196), (-52, 150), (56, 158), (-100, 196), (100, 206), (-28, 246), (-96, 262)], size=12)
    # The walker west of the checkpoint turns on a small flat: the crest curves there.
    land.pad(-36, 126, 2, 2, blend=3)
    L = Level(3, "Ridge Checkpoint", land, "afternoon", seed=33)
    L.crew = ["TerroristDesert", "Terrorist", "TerroristLeader"]
    L.ground(DRY_GRASS, low=DUST, low_below=1.5)
    L.player_start(0, 0, 0)
    L.keep_clear([(0, -62), (0, 182)], 10)
    with L.at(0, 96):
        L.barrier(0, 30, yaw=0, length=6)
        # The checkpoint's rack by the barrier.
        L.rack(-9, 30, "M4Rifle", yaw=90)
        L.sandbags(-4, 27, yaw=0, length=3, curve=-0.4)
        L.sandbags(4.5, 27, yaw=0, length=3, curve=-0.4)
        L.shack(-6, 37, yaw=90, color="concrete", door=("e", 0))
        top = L.tower(6, 39, height=4.5)
        L.crates(5, 33, yaw=-15)
        L.barrels(-3, 40, 3)
        L.wreck(5.5, 12, yaw=170)
        L.crate(-5, 20, yaw=5)
        L.terrorist(-2, 31, yaw=180, route=[(-2, 31), (2, 33)], detector=10, variant=0)
        L.terrorist(2.5, 31, yaw=180, alert="FOLLOWER", route=[(2.5, 31)], detector=10, variant=1)
        L.terrorist(6, 39, yaw=180, y=top, route=[(6, 39)], variant=2)
        L.terrorist(-36, 30, yaw=90, start="WALKER", route=[(-36, 30), (-16, 29)], variant=3)
        L.terrorist(22, 35, yaw=270, start="WALKER", route=[(22, 35), (10, 35), (34, 32)], variant=0)
        L.terrorist(-4, 44, yaw=180, alert="FOLLOWER", route=[(-4, 44), (3, 46)], variant=1)
    # A post on the way up, men on the crest either side of the pass, and the camp behind it.
    L.outpost(10, 62, 2, hold=1, detector=10, variant=0)
    L.outpost(-52, 150, 2, hold=1, variant=1)
    L.outpost(56, 158, 2, hold=1, variant=2)
    L.outpost(0, 196, 3, follow=1, hut="shack", variant=0)
    L.outpost(-100, 196, 3, hold=2, hut="tent", variant=1)
    L.outpost(100, 206, 3, hold=1, follow=1, variant=2)
    # Down the far side: a post by the road, another on the hill, and the fuel dump the camp runs on.
    L.outpost(-28, 246, 3, hold=1, follow=1, hut="tent", variant=0)
    L.outpost(-96, 262, 2, hold=2, variant=1)
    with L.at(44, 276):
        L.shack(-6, 4, yaw=0, color="concrete", door=("s", 0))
        L.container(6, 3, yaw=90, color="olive")
        L.barrels(0, -4, 3)
        L.barrels(9, -6, 2, colors=("barrel_red",))
        L.crates(-9, -6, yaw=20)
        L.terrorist(-3, -7, yaw=190, route=[(-3, -7), (2, -8)], variant=2)
        L.terrorist(5, -8, yaw=170, alert="FOLLOWER", route=[(5, -8)], variant=0)
        L.terrorist(-8, 0, yaw=200, route=[(-8, 0), (-10, 6)], variant=1)
    L.scatter("dry", 20, (-140, 215, 140, 290), avoid=[(-28, 246, 10), (-96, 262, 9), (44, 276, 18)])
    L.scatter("rock", 30, (-100, 90, 100, 180), avoid=[(0, 130, 12), (-52, 150, 9), (56, 158, 9)], size=1.6,
              color="rock_red")
    L.scatter("dry", 22, (-100, -45, 100, 100), avoid=[(0, 0, 8), (10, 62, 9)])
    return L, brief("Take the checkpoint on the ridge road and the camps beyond: 21 terrorists hold the pass, the ridge and the far side.", 200, 21)


def level04():
    """The river crossing at dusk: a lookout on the near bank, a footbridge over the riverbed,
    bunkers on the far bank, and posts up and down the river."""
    river = [(-190, 92), (-140, 94), (-60, 90), (0, 96), (60, 102), (140, 98), (190, 100)]
    land = Land(half=190, play=170, centre=(0, 130)).waves(1.0, 45, seed=4).hill(-40, 132, 26, 9).hill(45, 40, 26, 7)
    land.hill(-70, 30, 30, 6).hill(20, 250, 34, 10).hill(-120, 280, 30, 8).riverbed(river, 9, 3.4, bank=5).rim(12)
    land.pad(-8, 120, 8, 7).pad(14, 124, 8, 7).pad(-40, 262, 26, 20, blend=8)
    pads(land, [(-30, 48), (-92, 140), (96, 146), (108, 196), (-110, 200), (62, 32), (140, 250), (60, 282), (-146, 150)],
         size=12)
    L = Level(4, "River Crossing", land, "dusk", seed=44)
    L.crew = ["TerroristGuard", "Terrorist", "TerroristUrban"]
    L.ground(GRASS, low=[0.45, 0.4, 0.3], low_below=-1.8)
    L.water(river, 9, -2.9)
    L.player_start(0, 0, 0)
    with L.at(0, 70):
        # The footbridge: a deck on posts, level with the banks.
        deck = max(L.y(0, 15), L.y(0, 37))
        for i, z in enumerate(range(16, 37, 4)):
            L.box("Buildings", "Deck", 0, deck - 0.3, z, [3.0, 0.3, 4.05], PALETTE["timber"])
        for z in (20, 28, 32):
            for x in (-1.4, 1.4):
                L.box("Buildings", "Pile", x, L.y(x, z) - 0.5, z, [0.3, deck - L.y(x, z) + 0.5, 0.3], PALETTE["timber_dark"],
                      nav=False)
        L.building(-8, 50, 6, 5, height=2.6, color="concrete", doors=[("n", 0)], windows=[("s", -1.5), ("s", 1.5)],
                   parapet=0.4)
        L.building(14, 54, 6, 5, height=2.6, color="concrete", doors=[("n", 1)], windows=[("s", 0), ("w", 0)], parapet=0.4)
        L.sandbags(-3, 41, yaw=0, length=3.5, curve=-0.5)
        L.sandbags(5, 42, yaw=10, length=3.5, curve=-0.5)
        L.crates(-15, 44, yaw=30)
        L.barrels(20, 46, 2)
        L.wreck(-20, 8, yaw=80)
        L.crates(8, 8, yaw=-10)
        L.terrorist(-2, 44, yaw=180, alert="FOLLOWER", route=[(-2, 44)], detector=12, variant=0)
        L.terrorist(5, 45, yaw=185, route=[(5, 45), (10, 48), (-1, 47)], detector=12, variant=1)
        L.terrorist(-8, 45, yaw=180, route=[(-8, 45), (-14, 48)], variant=2)
        L.terrorist(14, 49, yaw=190, route=[(14, 49), (18, 50)], variant=3)
        L.terrorist(-30, 40, yaw=90, start="WALKER", route=[(-30, 40), (-6, 40), (-36, 50)], variant=0)
        L.terrorist(30, 46, yaw=270, start="WALKER", alert="FOLLOWER", route=[(30, 46), (12, 44), (34, 56)], variant=1)
        L.terrorist(24, 58, yaw=200, alerted=True, alert="FOLLOWER", route=[(24, 58)], variant=2)
    # The lookout on this bank, and the posts up and down the far bank.
    L.outpost(-30, 48, 2, hold=1, variant=0)
    L.outpost(-92, 140, 3, hold=2, hut="shack", variant=1)
    L.outpost(96, 146, 3, hold=1, follow=1, hut="tent", variant=2)
    L.outpost(108, 196, 3, hold=2, hut="shack", variant=0)
    L.outpost(-110, 200, 3, hold=1, follow=1, variant=1)
    L.outpost(62, 32, 2, hold=1, variant=2)
    # Further from the river: the posts on the upper fields and the ruined farm they hold.
    L.outpost(140, 250, 3, hold=2, hut="tent", variant=1)
    L.outpost(60, 282, 3, hold=1, follow=1, variant=2)
    L.outpost(-146, 150, 2, hold=1, variant=0)
    with L.at(-40, 262):
        L.building(-6, 2, 9, 7, height=2.8, color="mud_brick", doors=[("s", 1), ("e", 0)], windows=[("w", 0)], parapet=0.5)
        L.building(8, 4, 6, 6, height=2.6, color="plaster_dark", doors=[("s", 0)], windows=[("e", 0)], parapet=0)
        L.low_wall(0, -8, yaw=0, length=6)
        L.wreck(12, -7, yaw=110)
        L.crates(-12, -6, yaw=-15)
        L.terrorist(-2, -6, yaw=180, route=[(-2, -6), (3, -7)], detector=12, variant=0)
        L.terrorist(6, -4, yaw=190, alert="FOLLOWER", route=[(6, -4)], variant=1)
        L.terrorist(-10, -3, yaw=170, route=[(-10, -3), (-12, 4)], variant=2)
        L.terrorist(14, 2, yaw=200, route=[(14, 2)], variant=0)
    L.scatter("broad", 18, (-150, 200, 150, 295), avoid=[(-40, 262, 18), (140, 250, 10), (60, 282, 10)])
    L.scatter("broad", 22, (-110, 55, 110, 86), avoid=[(0, 96, 10), (0, 0, 8)])
    L.scatter("broad", 16, (-110, 110, 110, 190), avoid=[(-8, 120, 7), (14, 124, 7), (-92, 140, 10), (96, 146, 10)])
    L.scatter("rock", 16, (-110, -40, 110, 70), avoid=[(0, 0, 8), (-30, 48, 8)])
    return L, brief("Cross the river and take the bunkers, the posts along it and the farm above it: "
                    "24 terrorists guard the far bank.", 250, 24)


def late_walkers(L, starts, ends, stays, variant=0):
    """Men out of a sniper's sight at first, on the far flanks: each waits `stay` seconds where
    he starts, then walks in to a spot the ledge can see and back again. They keep a sniper
    level going after the first lookouts fall."""
    for i, ((x, z), (ex, ez), stay) in enumerate(zip(starts, ends, stays)):
        L.patrol([(x, z), (ex, ez)], variant=variant + i, stay=stay)


CLIFF_FLANKS = ([(-150, 80), (150, 95), (-158, 45), (158, 50), (-130, 100), (140, 90)],
                [(-56, 56), (60, 60), (-70, 34), (72, 38), (-36, 70), (40, 72)], [13, 36, 59, 82, 105, 128])


def level05():
    """Sniper duty on the cliffs: the player on a high ledge, lookouts along the far ridge across
    a wide valley, men walking the tracks between them, and more coming in from the flanks."""
    land = Land(half=180, play=160, centre=(0, 60)).hill(0, -4, 26, 22)
    land.valley([(-180, 48), (-100, 45), (0, 40), (100, 50), (180, 52)], 30, 6)
    land.ridge([(-180, 96), (-100, 92), (-30, 84), (30, 90), (100, 82), (180, 86)], 34, 12).waves(0.8, 40, seed=5).rim(8)
    land.pad(0, 0, 8, 8, blend=4)
    land.pad(-22, 75, 11, 11, blend=6).pad(26, 79, 11, 11, blend=6).pad(4, 68, 9, 9, blend=6)
    pads(land, [(-60, 82), (62, 88)], size=12)
    # The walkers' stops sit on small flats: the slopes between the valley and the ridge curve.
    pads(land, CLIFF_FLANKS[0] + CLIFF_FLANKS[1] + [(-50, 66), (-24, 60), (-44, 92), (56, 62), (30, 62), (50, 96),
                                                    (24, 70), (44, 60)], size=5, blend=4)
    L = Level(5, "Cliff Lookouts", land, "morning", seed=55)
    L.crew = ["TerroristDesert", "TerroristLeader"]
    L.ground(DRY_GRASS, steep="rock_red", low=DUST, low_below=-3)
    L.player_start(0, 1, 0)
    L.sandbags(0, 4, yaw=0, length=4, curve=-0.6)
    L.crate(-3, -1, yaw=10, color="ammo_box")
    with L.at(0, 0):
        L.shack(-22, 76, yaw=0, color="mud_brick", door=("s", 0))
        L.shack(26, 80, yaw=-10, color="mud_brick", door=("s", 0.6))
        top = L.tower(4, 70, height=5)
        L.tent(-6, 62, yaw=10)
        L.crates(14, 64, yaw=20)
        L.terrorist(-22, 72, yaw=180, route=[(-22, 72), (-18, 70)], variant=0)
        L.terrorist(26, 76, yaw=170, route=[(26, 76), (22, 74)], variant=1)
        L.terrorist(4, 70, yaw=180, y=top, route=[(4, 70)], variant=2)
        L.terrorist(-5, 58, yaw=160, start="WALKER", route=[(-5, 58), (14, 60), (-20, 66)], variant=3)
        L.terrorist(40, 66, yaw=250, start="WALKER", route=[(40, 66), (24, 70), (44, 60)], variant=0)
    L.outpost(-60, 82, 2, hold=2, variant=1)
    L.outpost(62, 88, 2, hold=2, variant=0)
    L.patrol([(-50, 66), (-24, 60), (-44, 92)], variant=1)
    L.patrol([(56, 62), (30, 62), (50, 96)], variant=0)
    late_walkers(L, *CLIFF_FLANKS)
    L.scatter("rock", 30, (-120, 55, 120, 130), avoid=[(-22, 76, 6), (26, 80, 6), (4, 70, 5), (-60, 82, 8),
                                                      (62, 88, 8)], size=2.0, color="rock_red")
    L.scatter("dry", 22, (-120, 20, 120, 55))
    L.scatter("rock", 8, (-20, -20, 20, 20), avoid=[(0, 0, 7)], size=1.5)
    return L, brief("Sniper duty: from your ledge, pick off 16 lookouts along the far ridge and on its flanks.", 300, 16,
                    sniper=True)


def level06():
    """The canyon depot: a long dry canyon, a post at its mouth and another at the wrecks
    half-way, two side gullies that climb out of it to posts on the plateau, and at its head the
    sheds, containers and trucks of the depot."""
    land = Land(half=200, play=180, centre=(0, 150)).hill(0, 0, 300, 0)
    land.ridge([(-40, -90), (-32, 0), (-44, 120), (-36, 280), (-42, 380)], 22, 18)
    land.ridge([(40, -90), (34, 0), (46, 130), (42, 280), (40, 380)], 22, 18)
    land.valley([(0, -90), (4, 120), (0, 280), (0, 380)], 30, 2).waves(0.6, 30, seed=6).rim(6)
    land.pad(0, 248, 40, 26, blend=6)
    # The side gullies: cuts through the canyon's walls, out to the plateau either side.
    land.pad(-81, 152, 12, 146, blend=6, height=-1.0, yaw=-70.8)
    land.pad(82, 234, 12, 147, blend=6, height=-1.0, yaw=67.3)
    land.pad(77, 65, 12, 127, blend=6, height=-1.0, yaw=81.9)
    pads(land, [(2, 80), (-14, 125), (-6, 160), (12, 190), (-8, 214), (6, 300), (-150, 176), (150, 262), (140, 74)],
         size=12)
    L = Level(6, "Canyon Depot", land, "overcast", seed=66)
    L.crew = ["TerroristDesert", "TerroristGuard", "Terrorist"]
    L.ground(DUST, steep="rock_red", steep_above=28)
    L.player_start(0, 0, 0)
    # A revolver by the wreck at the canyon's mouth.
    L.wreck(-6, 24, yaw=40)
    L.weapon(-3, 22, "Revolver", yaw=15)
    L.crates(-3, 14, yaw=-25)
    with L.at(0, 200):
        L.building(-9, 54, 12, 8, height=4.0, color="concrete", doors=[("s", 2), ("e", 0)], windows=[("s", -3)], parapet=0.5)
        L.building(10, 56, 10, 7, height=3.6, color="concrete_dark", doors=[("s", -2)], windows=[("w", 0), ("s", 2)])
        L.container(-10, 40, yaw=90)
        L.container(-4, 44, yaw=90, stack=2)
        L.container(14, 42, yaw=80, color="olive")
        L.wreck(4, 36, yaw=-20, kind="truck")
        L.barrels(7, 47, 3, colors=("barrel_red",))
        L.barrels(-15, 49, 3, colors=("barrel_blue", "barrel_red"))
        # The depot keeps rifles on a rack among its containers.
        L.rack(2, 44, "AK47", yaw=90)
        L.crates(3, 50, yaw=10)
        L.sandbags(0, 32, yaw=0, length=4, curve=-0.5)
        L.terrorist(-2, 34, yaw=180, alert="FOLLOWER", route=[(-2, 34)], detector=12, variant=0)
        L.terrorist(3, 40, yaw=200, route=[(3, 40), (8, 44), (-2, 46)], variant=1)
        L.terrorist(-9, 48, yaw=170, route=[(-9, 48), (-13, 46)], variant=2)
        L.terrorist(10, 51, yaw=180, route=[(10, 51), (16, 50)], variant=3)
        L.terrorist(-16, 56, yaw=150, alerted=True, alert="FOLLOWER", route=[(-16, 56)], variant=1)
        L.terrorist(18, 50, yaw=220, start="WALKER", route=[(18, 50), (18, 36), (6, 58)], variant=2)
    # A man walking the left gully, well up the canyon: the ride starts in peace.
    L.patrol([(-50, 142), (-110, 162), (-30, 136)], variant=0)
    L.wreck(8, 150, yaw=70, kind="truck")
    L.outpost(2, 80, 2, hold=2, detector=12, variant=1)
    L.outpost(-6, 160, 3, hold=3, hut="tent", variant=0)
    L.outpost(-8, 214, 3, hold=3, variant=2)
    L.outpost(-14, 125, 3, hold=3, variant=1)
    L.outpost(12, 190, 3, hold=3, hut="tent", variant=0)
    L.outpost(6, 300, 3, hold=3, hut="shack", variant=1)
    L.patrol([(4, 100), (-4, 200), (-12, 222)], variant=2)
    # The posts at the top of the gullies, with a walker in the right one.
    L.outpost(-150, 176, 3, hold=2, hut="tent", variant=1)
    L.outpost(150, 262, 3, hold=2, hut="shack", variant=0)
    L.outpost(140, 74, 3, hold=1, follow=1, variant=2)
    L.patrol([(40, 214), (110, 245), (30, 210)], variant=1)
    # The canyon floor is open ground under three guns at each post below the depot: a row of
    # sandbags some twenty metres short of each, off the middle of the way, gives a player coming up it
    # somewhere to crouch and fight from instead of running at them in the open.
    floor_cover = [(-10, 103), (-2, 138), (8, 168), (-4, 192)]
    for (x, z) in floor_cover:
        L.sandbags(x, z, yaw=0, length=3.5, curve=0.5)
    L.scatter("rock", 40, (-30, -60, 30, 230), avoid=[(0, 0, 8), (0, 25, 6), (2, 80, 8), (-6, 160, 9), (8, 150, 6)]
              + [(x, z, 4) for (x, z) in floor_cover], size=1.8, color="rock_red")
    L.scatter("dry", 14, (-25, -60, 25, 220), avoid=[(0, 0, 8), (2, 80, 8), (-6, 160, 9)])
    L.notes["horse"] = (6, 6)
    return L, brief("Ride up the canyon and raid the supply depot at its head: kill 31 of its 35 terrorists.", 350, 31)


def level07():
    """The hostage camp at dusk: a clearing deep in the pines, with tents, huts, the hostage's hut
    and the helicopter's landing zone behind it; forest posts watch the way in, and more of the
    camp's men hold the woods to the east and the south."""
    land = Land(half=190, play=170, centre=(0, 125)).waves(1.2, 40, seed=7).hill(-35, 200, 28, 10).hill(40, 140, 24, 8)
    land.hill(-60, 40, 30, 8).hill(110, 210, 30, 9).hill(-150, 20, 26, 8).rim(14)
    land.pad(0, 172, 34, 28, blend=7).pad(10, 232, 14, 14, blend=5)
    pads(land, [(34, 66), (-42, 104), (-86, 40), (86, 120), (132, 176), (128, 236), (150, 60), (-140, 70), (70, -24)],
         size=12)
    L = Level(7, "Hostage Camp", land, "dusk", seed=77)
    L.crew = ["TerroristGuard", "Terrorist", "TerroristLeader"]
    L.ground(FOREST)
    L.player_start(0, 0, 0)
    with L.at(0, 130):
        L.building(0, 52, 6, 5, height=2.8, color="timber", doors=[("s", 0)], windows=[("e", 0)], parapet=0)
        L.building(-11, 44, 7, 5, height=2.8, color="timber_dark", doors=[("e", 0)], windows=[("s", 0), ("n", 0)], parapet=0)
        L.tent(10, 44, yaw=80)
        L.tent(12, 36, yaw=100, color="canvas_tan")
        L.tent(-9, 33, yaw=-10)
        L.crates(4, 38, yaw=5)
        L.barrels(-4, 46, 2)
        L.sandbags(0, 30, yaw=0, length=3.5, curve=-0.5)
        L.low_wall(-6, 28, yaw=10, length=4, color="timber")
        L.wreck(14, 24, yaw=130)
        # The landing zone the rescue helicopter waits on (the gameplay scene puts the helicopter there),
        # in a clearing behind the hostage's hut: the way out lies past him, away from the fighting.
        L.box("Ground", "Helipad", 10, L.y(10, 102) - 0.2, 102, [11, 0.25, 11], PALETTE["helipad"], collide=False)
        L.terrorist(-1, 34, yaw=180, route=[(-1, 34), (5, 34)], detector=12, variant=0)
        L.terrorist(2, 44, yaw=180, alert="FOLLOWER", route=[(2, 44)], variant=1)
        L.terrorist(-11, 38, yaw=200, route=[(-11, 38), (-15, 40)], variant=2)
        L.terrorist(9, 40, yaw=160, route=[(9, 40), (14, 42)], variant=3)
        L.terrorist(-20, 26, yaw=90, start="WALKER", route=[(-20, 26), (-14, 52), (16, 54), (18, 28)], variant=0)
        L.terrorist(0.5, 57, yaw=180, alerted=True, alert="FOLLOWER", route=[(0.5, 57), (-1.5, 58)], variant=2)
    L.outpost(34, 66, 3, hold=2, hut="tent", variant=0)
    L.outpost(-42, 104, 3, hold=2, detector=12, hut="tent", variant=1)
    L.outpost(-86, 40, 3, hold=1, follow=1, variant=2)
    L.outpost(86, 120, 3, hold=2, hut="tent", variant=0)
    L.outpost(132, 176, 3, hold=2, variant=1)
    L.patrol([(30, 80), (-30, 100), (-10, 150)], variant=2)
    L.patrol([(-40, 60), (20, 110), (30, 150)], variant=0, random=True)
    # The camp's outer posts in the woods east and south: wherever the hostage runs after the
    # player, his way does not lead past the helicopter before the fighting is done.
    L.outpost(128, 236, 3, hold=1, follow=1, variant=2)
    L.outpost(150, 60, 3, hold=2, hut="tent", variant=1)
    L.outpost(-140, 70, 3, hold=2, hut="shack", variant=0)
    L.outpost(70, -24, 2, hold=1, variant=1)
    L.patrol([(100, 150), (140, 210), (96, 90)], variant=2)
    L.scatter("pine", 70, (-110, -50, 110, 200), avoid=[(0, 0, 9), (0, 172, 19), (10, 232, 12), (0, 150, 8),
                                                       (34, 66, 9), (-42, 104, 9)], size=1.1)
    L.scatter("rock", 14, (-110, -50, 110, 200), avoid=[(0, 0, 9), (0, 172, 19), (34, 66, 8), (-42, 104, 8)])
    L.scatter("pine", 16, (110, -40, 160, 260), avoid=[(132, 176, 9), (128, 236, 9), (150, 60, 10), (100, 150, 4),
                                                       (96, 90, 4)], size=1.1)
    L.scatter("pine", 10, (-160, -40, -110, 150), avoid=[(-140, 70, 10)], size=1.1)
    L.scatter("pine", 6, (-110, -40, 110, -10), avoid=[(0, 0, 9), (70, -24, 9)], size=1.1)
    L.scatter("pine", 10, (-110, 200, 110, 290), avoid=[(0, 172, 19), (10, 232, 14), (128, 236, 9)], size=1.1)
    L.notes["escort"] = (0, 182)
    L.notes["extraction"] = (10, 232)
    return L, brief("Free the hostage from the forest camp: kill 31 terrorists, then lead him to the helicopter.", 400, 31)


def walled_post(L, x, z, men, gate, hold=1, follow=0, variant=0):
    """An outpost in a walled yard whose gate faces away from the village: its men see the player
    only once he has come round to the gate, not from a hundred metres across the fields. The
    walls are its shelter: no hut, and crates but no barrels."""
    L.compound(x, z, 26, 24, height=2.8, gates=[(gate, 0, 3.2)], color="mud_brick")
    L.outpost(x, z, men, hold=hold, follow=follow, variant=variant, barrels=False)


VILLAGE = [(-14, 30, 8, 7, "plaster", [("e", 0)], [("s", 0), ("n", 0)]),
           (14, 30, 8, 7, "mud_brick", [("w", 0)], [("s", -2), ("s", 2)]),
           (-14, 44, 8, 8, "plaster_dark", [("e", 1)], [("s", 0), ("w", 0)]),
           (16, 46, 10, 8, "plaster", [("w", -1), ("n", 0)], [("s", 0), ("e", 0)]),
           (-16, 59, 9, 7, "mud_brick", [("e", 0), ("s", 0)], [("n", 0)]),
           (14, 60, 8, 7, "plaster_dark", [("w", 0)], [("s", 0), ("n", 0)])]


def level08():
    """The village at evening: two streets with a market, men on the corners and on a roof, an
    upper quarter past the square, the old town at the top of the hill, and posts on the lanes
    and in the fields around them."""
    land = Land(half=187, play=167, centre=(0, 137)).waves(0.9, 50, seed=8).hill(70, 40, 30, 12).hill(-60, -20, 30, 8)
    land.hill(-80, 180, 30, 10).hill(90, 300, 30, 9).rim(12)
    land.pad(0, 124, 56, 46, blend=8).pad(0, 200, 56, 40, blend=8).pad(0, 276, 56, 40, blend=8)
    pads(land, [(-40, 64), (44, 84)], size=12)
    pads(land, [(-80, 150), (110, 236), (-96, 250), (-130, 40)], size=24)
    L = Level(8, "Village Streets", land, "evening", seed=88)
    L.crew = ["TerroristUrban", "Terrorist", "TerroristLeader"]
    L.ground(DUST, low=[0.55, 0.47, 0.35], low_below=-100)
    L.player_start(0, 0, 0)
    roofs = {}
    for quarter, oz, houses in ((0, 80, VILLAGE), (1, 160, VILLAGE[:4]), (2, 232, VILLAGE[2:])):
        with L.at(0, oz):
            for i, (x, z, w, d, c, doors, windows) in enumerate(houses):
                top = L.building(x, z, w, d, height=3.2, color=c, doors=doors, windows=windows,
                                 stairs=("w", 0) if i == 3 else None)
                if i == 3:
                    roofs[quarter] = top
    with L.at(0, 80):
        L.tent(-4, 40, yaw=0, color="canvas_tan")
        L.tent(5, 52, yaw=180)
        L.crates(3, 38, yaw=10)
        L.crates(-5, 54, yaw=-20)
        L.barrels(6, 26, 3)
        L.wreck(-3, 22, yaw=15)
        L.wreck(4, 64, yaw=100, kind="truck")
        L.sandbags(-2, 48, yaw=0, length=3)
        L.low_wall(-24, 38, yaw=0, length=6)
        L.low_wall(24, 38, yaw=0, length=6)
        L.terrorist(0, 31, yaw=180, route=[(0, 31), (-5, 34)], detector=10, variant=0)
        L.terrorist(16, 46, yaw=180, y=roofs[0], route=[(16, 46), (18, 44)], variant=1)
        L.terrorist(-6, 44, yaw=160, alert="FOLLOWER", route=[(-6, 44)], variant=2)
        L.terrorist(6, 44, yaw=200, alert="FOLLOWER", route=[(6, 44), (2, 58), (8, 36)], variant=3)
        L.terrorist(-2, 36, yaw=0, start="WALKER", route=[(-2, 36), (0, 60), (-8, 52), (3, 46)], random=True, variant=0)
        L.terrorist(-24, 52, yaw=90, start="WALKER", route=[(-24, 52), (22, 53), (24, 26), (-24, 24)], variant=1)
        L.terrorist(8, 58, yaw=190, alert="FOLLOWER", route=[(8, 58)], detector=10, variant=2)
        L.terrorist(-7, 58, yaw=170, alert="FOLLOWER", route=[(-7, 58), (-2, 60)], variant=3)
        L.terrorist(22, 60, yaw=220, alerted=True, alert="FOLLOWER", route=[(22, 60)], variant=0)
    # The upper quarter: a roof guard and men holding its street.
    with L.at(0, 160):
        L.wreck(3, 24, yaw=-10, kind="truck")
        L.sandbags(0, 38, yaw=0, length=4, curve=-0.5)
        L.crates(-5, 40, yaw=30)
        L.terrorist(16, 46, yaw=180, y=roofs[1], route=[(16, 46), (18, 44)], variant=1)
        L.terrorist(-1, 40, yaw=180, route=[(-1, 40)], detector=10, variant=2)
        L.terrorist(4, 42, yaw=190, alert="FOLLOWER", route=[(4, 42), (0, 50)], variant=3)
        L.terrorist(-6, 52, yaw=170, alert="FOLLOWER", route=[(-6, 52)], variant=0)
    L.outpost(-40, 64, 2, follow=1, hut="tent", variant=0)
    L.outpost(44, 84, 2, hold=1, variant=1)
    walled_post(L, -80, 150, 3, "w", hold=2, variant=2)
    # Gatehouses across the street between the quarters, their doorways out of line: the men of
    # one quarter do not see down the street into the next.
    for gz in (160, 236):
        L.building(0, gz, 40, 6, height=3.6, color="mud_brick", doors=[("s", -10), ("n", 10)], windows=[], parapet=0.5)
    # The old town: men in its street, one on a roof.
    with L.at(0, 232):
        L.wreck(-2, 36, yaw=20)
        L.crates(5, 52, yaw=-15)
        L.terrorist(0, 34, yaw=180, route=[(0, 34), (-3, 38)], detector=10, variant=1)
        L.terrorist(-4, 48, yaw=170, alert="FOLLOWER", route=[(-4, 48)], variant=2)
        L.terrorist(5, 56, yaw=190, alert="FOLLOWER", route=[(5, 56), (0, 62)], variant=3)
        L.terrorist(12, 52, yaw=190, route=[(12, 52), (8, 54)], variant=0)
    walled_post(L, 110, 236, 3, "e", hold=2, variant=0)
    walled_post(L, -96, 250, 3, "w", hold=1, variant=1)
    walled_post(L, -130, 40, 3, "w", hold=1, follow=1, variant=2)
    L.patrol([(-30, 100), (-30, 200), (30, 200), (30, 100)], variant=2)
    L.scatter("broad", 24, (-110, -50, 110, 70), avoid=[(0, 0, 9), (-40, 64, 9), (44, 84, 9)])
    L.scatter("dry", 16, (-110, 70, 110, 210), avoid=[(0, 124, 32), (0, 200, 30), (44, 84, 8)])
    L.scatter("dry", 14, (-150, 210, 150, 300), avoid=[(0, 276, 32), (0, 200, 30), (110, 236, 9), (-96, 250, 9)])
    return L, brief("Push through the village streets to the upper quarter and take out 29 terrorists. Watch the rooftops.",
                    450, 29)


ROAD_ENDS = ([(-150, 75), (150, 77), (-140, 110), (140, 120), (-135, 95), (115, 140), (-158, 40), (158, 50)],
             [(-60, 66), (60, 67), (-54, 80), (58, 84), (-34, 90), (36, 92), (-70, 46), (72, 50)],
             [45, 67, 89, 111, 133, 155, 177, 199])


def level09():
    """Convoy overwatch at dawn: the player on a rooftop above a long road, gunmen on the roofs and
    in the street beyond it, more at the far end of the road, and others coming in from both ends
    of it."""
    land = Land(half=180, play=160, centre=(0, 70)).hill(0, -2, 20, 9).waves(0.7, 45, seed=9).hill(-80, 160, 30, 12).rim(10)
    land.pad(0, 0, 12, 12, blend=5).pad(0, 86, 76, 30, blend=8)
    pads(land, [(-58, 100), (60, 106)], size=12)
    pads(land, ROAD_ENDS[0] + ROAD_ENDS[1], size=5, blend=4)
    L = Level(9, "Convoy Overwatch", land, "dawn", seed=99)
    L.crew = ["TerroristUrban", "TerroristDesert"]
    L.ground(GRASS, low=DUST, low_below=-100)
    perch = L.building(0, 0, 8, 8, height=5.0, color="concrete", doors=[("s", 0)], windows=[("n", -2), ("n", 2)],
                       parapet=0.7)
    L.player_start(0, 2.4, 0, y=perch)
    L.keep_clear([(-160, 74), (160, 77)], 8)
    with L.at(0, 22):
        roofs = []
        for (x, z, c) in [(-24, 64, "plaster"), (-8, 74, "mud_brick"), (14, 66, "plaster_dark"), (30, 74, "plaster")]:
            roofs.append(L.building(x, z, 9, 8, height=3.4, color=c, doors=[("s", 0)], windows=[("e", 0), ("w", 0)]))
        L.wreck(6, 53, yaw=90, kind="truck")
        L.wreck(-12, 52, yaw=80)
        L.crates(-2, 60, yaw=5)
        L.barrels(4, 62, 3)
        L.sandbags(3, 58, yaw=180, length=3.5, curve=0.4)
        L.terrorist(-24, 64, yaw=180, y=roofs[0], route=[(-24, 64), (-22, 65)], variant=0)
        L.terrorist(14, 66, yaw=190, y=roofs[2], route=[(14, 66), (12, 67)], variant=1)
        L.terrorist(30, 74, yaw=200, y=roofs[3], route=[(30, 74)], variant=0)
        L.terrorist(1, 55, yaw=180, route=[(1, 55), (-5, 56)], variant=1)
        L.terrorist(-14, 58, yaw=170, start="WALKER", route=[(-14, 58), (8, 58), (20, 59)], variant=0)
        L.terrorist(20, 56, yaw=160, start="WALKER", route=[(20, 56), (-16, 57), (-30, 56)], random=True, variant=1)
    L.outpost(-58, 100, 2, hold=2, variant=0)
    L.outpost(60, 106, 2, hold=2, variant=1)
    L.patrol([(-76, 76), (-36, 77), (-86, 80)], variant=0)
    L.patrol([(76, 78), (36, 78), (86, 80)], variant=1)
    # Gunmen making their way in along the road from either end, one after another.
    late_walkers(L, *ROAD_ENDS)
    L.scatter("broad", 22, (-120, 12, 120, 64), avoid=[(0, 0, 10)])
    L.scatter("rock", 12, (-120, -60, 120, 10), avoid=[(0, 0, 10)])
    return L, brief("Sniper duty at dawn: cover the convoy road and take down 18 gunmen on the rooftops and along the road.",
                    500, 18, sniper=True)


def level10():
    """The headquarters at night: posts and patrols on the approach, walled posts out in the
    fields, then the compound itself with four towers, a gate held with sandbags, an inner wall
    between its front court and the HQ's."""
    land = Land(half=190, play=170, centre=(0, 140)).waves(1.0, 45, seed=10).hill(-60, 30, 24, 9).hill(70, 280, 26, 11)
    land.hill(70, 40, 30, 7).rim(12)
    land.pad(0, 254, 56, 42, blend=8)
    pads(land, [(44, 82), (-54, 118), (62, 146), (-20, 58)], size=12)
    pads(land, [(-120, 190), (124, 220), (-110, 60), (-136, 284), (136, 100)], size=24)
    L = Level(10, "Headquarters", land, "night", seed=1010)
    L.crew = ["TerroristGuard", "TerroristUrban", "TerroristLeader"]
    L.ground([0.3, 0.36, 0.22], low=MUD, low_below=-100)
    L.player_start(0, 0, 0)
    # A shotgun by the first wreck.
    L.weapon(2, 14, "Shotgun", yaw=100)
    L.wreck(-14, 12, yaw=20)
    L.crates(10, 10, yaw=-30)
    with L.at(0, 210):
        cx, cz, w, d = 0, 44, 48, 36
        L.compound(cx, cz, w, d, height=2.8, gates=[("s", 0, 5), ("n", 10, 3)], color="concrete")
        tops = {}
        for (tx, tz) in [(-w / 2 + 2.5, cz - d / 2 + 2.5), (w / 2 - 2.5, cz - d / 2 + 2.5), (-w / 2 + 2.5, cz + d / 2 - 2.5),
                         (w / 2 - 2.5, cz + d / 2 - 2.5)]:
            tops[(tx, tz)] = L.tower(tx, tz, height=5.5)
        L.building(0, 52, 14, 10, height=3.6, color="concrete_dark", doors=[("s", -3), ("e", 2)],
                        windows=[("s", 2), ("s", 5), ("w", 0), ("n", -3), ("n", 3)], stairs=("w", 0))
        L.building(-14, 38, 8, 12, height=3.0, color="concrete", doors=[("e", -3), ("e", 3)], windows=[("w", 0)])
        L.building(15, 38, 8, 10, height=3.0, color="concrete", doors=[("w", 0)], windows=[("e", -2), ("e", 2)])
        # A rack of rifles inside the gate.
        L.rack(-4, 32, "M4Rifle", yaw=0)
        # Sandbags to either side of the gate, not across it: its guards stand in the open.
        L.sandbags(-8, 24, yaw=0, length=3.5, curve=-0.5)
        L.sandbags(8, 24, yaw=0, length=3.5, curve=-0.5)
        L.sandbags(0, 34, yaw=0, length=4, curve=0.5)
        L.container(-15, 57, yaw=0)
        L.container(16, 57, yaw=10, color="olive")
        L.wreck(7, 39, yaw=60, kind="truck")
        # The inner wall: the HQ's court behind the front one, through a gate to one side, so that
        # the men of the one do not shoot into the other.
        L.wall("Compound", -w / 2, 46, 90, w, 3.4, L.y(0, 46) - 0.6, 0.4, PALETTE["concrete"], openings=[(14, 3.2, 0.0, 4.0)])
        L.crates(-6, 42, yaw=15)
        L.barrels(-19, 50, 3)
        L.crates(18, 48, yaw=-20)
        L.barrier(0, 20, length=6)
        towers = list(tops.items())
        # One tower is manned, at the front by the gate; the others stand empty.
        for i, ((tx, tz), top) in enumerate(towers[:1]):
            L.terrorist(tx, tz, yaw=180, y=top, route=[(tx, tz)], variant=i)
        L.terrorist(-3, 29, yaw=180, route=[(-3, 29), (3, 30)], detector=12, variant=0)
        L.terrorist(3, 29, yaw=180, alert="FOLLOWER", route=[(3, 29)], detector=12, variant=1)
        L.terrorist(-4, 60, yaw=180, route=[(-4, 60), (4, 60)], variant=2)
        L.terrorist(-20, 30, yaw=0, start="WALKER", route=[(-20, 30), (-20, 60), (20, 61), (20, 31)], variant=3)
        L.terrorist(8, 38, yaw=200, start="WALKER", alert="FOLLOWER", route=[(8, 38), (-8, 42), (10, 50)], random=True,
                    variant=0)
        L.terrorist(-11, 59, yaw=180, alerted=True, alert="FOLLOWER", route=[(-11, 59)], variant=1)
        L.terrorist(10, 59, yaw=180, route=[(10, 59), (4, 59)], variant=2)
        L.terrorist(0, 43, yaw=180, alert="FOLLOWER", route=[(0, 43)], variant=3)
    L.outpost(-20, 58, 2, hold=1, detector=12, variant=0)
    L.outpost(44, 82, 3, hold=2, hut="tent", variant=1)
    L.outpost(-54, 118, 3, hold=2, hut="shack", variant=2)
    L.outpost(62, 146, 3, hold=2, variant=0)
    L.patrol([(-30, 90), (30, 110), (-40, 150)], variant=3)
    L.patrol([(40, 120), (-20, 130), (50, 170)], variant=1, random=True)
    # Walled posts out in the fields, their gates away from the road.
    walled_post(L, -120, 190, 3, "w", hold=1, follow=1, variant=0)
    walled_post(L, 124, 220, 3, "e", hold=2, variant=1)
    walled_post(L, -110, 60, 3, "w", hold=1, follow=1, variant=2)
    walled_post(L, -136, 284, 3, "w", hold=1, follow=1, variant=1)
    walled_post(L, 136, 100, 3, "e", hold=1, follow=1, variant=0)
    L.scatter("pine", 34, (-110, -50, 110, 160), avoid=[(0, 0, 9), (0, 16, 8), (-20, 58, 9), (44, 82, 10),
                                                       (-54, 118, 10), (62, 146, 9)], size=1.0)
    L.scatter("pine", 24, (-110, 160, 110, 290), avoid=[(0, 254, 32), (-120, 190, 18), (124, 220, 18)], size=1.0)
    L.scatter("rock", 14, (-110, -50, 110, 160), avoid=[(0, 0, 9), (44, 82, 8), (-54, 118, 9), (62, 146, 8)])
    return L, brief("Storm the headquarters at night: 32 terrorists hold its approaches, the posts in the fields, the "
                    "compound, its tower and the HQ's court.", 600, 32)


ALL = [level01, level02, level03, level04, level05, level06, level07, level08, level09, level10]
