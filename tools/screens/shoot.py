#!/usr/bin/env python3
"""A picture of every screen at every size, for review: plays the journeys of screens.json in
the game's window, one fresh install per journey and size, and saves a screenshot wherever a
journey marks a screen.

    tools/screens/shoot.py [--out DIR] [--binary PATH] [--size 800x480] [--only NAME]

Needs a display; `make screens` runs it on a virtual one. Pictures go to
DIR/WIDTHxHEIGHT/NN-screen-name.png (DIR defaults to build/screens), with an index.md that lists
them. The exit code is 1 when a journey could not be played to its end.
"""

import argparse
import json
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "python"))

from commando_qa import DriverError, Game, GameError, find_binary  # noqa: E402


def slug(name):
    return re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-")


class Window:
    """The game in its window on a fresh profile, shown as a player sees it (advertisements on
    screen, the banner as its strip), taking the driver on a local port."""

    def __init__(self, binary, size):
        self.profile = tempfile.mkdtemp(prefix="commando-screens-")
        # A fresh install that has had its first start: the first-start controls hint would
        # otherwise sit over the bottom of every picture taken in its first ten seconds.
        with Game(binary, profile_dir=self.profile) as setup:
            setup.store_set("ControlsHintShown", 1)
        args = [str(find_binary(binary)), "--driver-listen", "0", "--profile-dir", self.profile,
                "--width", str(size[0]), "--height", str(size[1])]
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        first = self.process.stdout.readline()
        match = re.search(r":(\d+)\s*$", first)
        if not match:
            self.close()
            raise GameError(f"the game did not start listening: {first.strip() or 'no output'}")
        self.game = Game.attach(int(match.group(1)))

    def close(self):
        if getattr(self, "game", None):
            self.game.close()
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def play(journey, size, out, binary, only, first):
    """Plays one journey at one size, numbering its pictures on from `first`; returns the
    pictures taken and the error that stopped it."""
    shots, error, window = [], None, None
    try:
        window = Window(binary, size)
        for step in journey["steps"]:
            if "screen" not in step:
                window.game.command(**step)
                continue
            if only and only not in step["screen"]:
                continue
            name = f"{first + len(shots):02d}-{slug(journey['name'])}-{slug(step['screen'])}.png"
            file = out / f"{size[0]}x{size[1]}" / name
            file.parent.mkdir(parents=True, exist_ok=True)
            window.game.screenshot(file.resolve())
            shots.append((step["screen"], file))
    except (DriverError, GameError) as e:
        error = str(e)
    finally:
        if window:
            window.close()
    return shots, error


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", type=Path, default=Path("build/screens"))
    parser.add_argument("--binary", help="the game (default: $COMMANDO_BINARY, else build/commando)")
    parser.add_argument("--size", action="append", help="WIDTHxHEIGHT; default: every size of screens.json")
    parser.add_argument("--only", help="only screens whose name contains this")
    parser.add_argument("--screens", type=Path, default=HERE / "screens.json")
    args = parser.parse_args()

    table = json.loads(args.screens.read_text())
    sizes = [tuple(int(n) for n in s.split("x")) for s in args.size] if args.size else [tuple(s) for s in table["sizes"]]
    index, failures = ["# Every screen", ""], 0
    for size in sizes:
        index += [f"## {size[0]} x {size[1]}", ""]
        taken = 0
        for journey in table["journeys"]:
            shots, error = play(journey, size, args.out, args.binary, args.only, taken + 1)
            taken += len(shots)
            for screen, file in shots:
                index.append(f"- {journey['name']}: {screen} — [{file.name}]({file.relative_to(args.out)})")
                print(file)
            if error:
                failures += 1
                index.append(f"- {journey['name']}: stopped: {error}")
                print(f"{journey['name']} at {size[0]}x{size[1]}: {error}", file=sys.stderr)
        index.append("")
    args.out.mkdir(parents=True, exist_ok=True)
    (args.out / "index.md").write_text("\n".join(index))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
