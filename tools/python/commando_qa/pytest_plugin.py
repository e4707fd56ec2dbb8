"""pytest plugin: a ``game`` fixture and failure reports that show what the game was doing.

Options:
  --commando-binary PATH   the game to run (default: COMMANDO_BINARY, then the checkout's build)
  --commando-seed N        seed of every game (default 1)
  --commando-window        run the game in its window (needs a display) instead of headless
  --commando-attach PORT   drive a game already running with --driver-listen PORT instead

When a test that uses ``game`` fails, its report gets the game's trace since the test's last
``trace()``, the trace the test last took, its last commands and replies, the game's stderr and,
on a window run, a screenshot (its path in the report).
"""

from __future__ import annotations

from pathlib import Path
from typing import Iterator, Optional

import pytest

from .client import Game, GameError, pretty, transcript_text

_GAME = pytest.StashKey[Game]()
_FOLDER = pytest.StashKey[Path]()


def pytest_addoption(parser: pytest.Parser) -> None:
    group = parser.getgroup("commando", "Commando Drop")
    group.addoption("--commando-binary", default=None, metavar="PATH",
                    help="the commando binary (default: $COMMANDO_BINARY, then build/commando)")
    group.addoption("--commando-seed", type=int, default=1, metavar="N",
                    help="seed of the random numbers of every game (default 1)")
    group.addoption("--commando-window", action="store_true",
                    help="run each game in its window (needs a display); failures get a screenshot")
    group.addoption("--commando-attach", type=int, default=None, metavar="PORT",
                    help="drive the game running with --driver-listen PORT instead of starting one")


@pytest.fixture
def game(request: pytest.FixtureRequest, tmp_path: Path) -> Iterator[Game]:
    """A game under the driver, closed after the test.

    Started per test with a fresh profile folder (a fresh install), unless --commando-attach
    points at a running game. Nothing is loaded yet: call ``game.start()`` or ``game.load(…)``.
    """
    config = request.config
    port: Optional[int] = config.getoption("commando_attach")
    if port is not None:
        g = Game.attach(port)
    else:
        profile = tmp_path / "profile"
        profile.mkdir()
        g = Game(config.getoption("commando_binary"), headless=not config.getoption("commando_window"),
                 profile_dir=profile, seed=config.getoption("commando_seed"))
    request.node.stash[_GAME] = g
    request.node.stash[_FOLDER] = tmp_path
    try:
        yield g
    finally:
        g.close()


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item: pytest.Item, call: pytest.CallInfo):
    outcome = yield
    report = outcome.get_result()
    if report.when != "call" or not report.failed:
        return
    g = item.stash.get(_GAME, None)
    if g is None:
        return
    # The game is still up here: fixtures are torn down after the call's report is made.
    commands = transcript_text(g.transcript)
    last = g.last_trace
    try:
        report.sections.append(("commando trace since the last trace()", pretty(g.trace())))
    except GameError as e:
        report.sections.append(("commando trace", f"not available: {e}"))
    if last is not None:
        report.sections.append(("commando trace the test last took", pretty(last)))
    if commands:
        report.sections.append(("commando commands", commands))
    if not g.headless:  # a window of our own, or an attached game that may have one
        shot = item.stash[_FOLDER] / "failure.png"
        try:
            g.screenshot(shot)
            report.sections.append(("commando screenshot", str(shot)))
        except GameError as e:
            if not g.attached:
                report.sections.append(("commando screenshot", f"not taken: {e}"))
    err = g.stderr_text().strip()
    if err:
        report.sections.append(("commando stderr", err))
