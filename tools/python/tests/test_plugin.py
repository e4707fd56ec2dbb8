"""The pytest plugin, run on small test files: the fixture's options and the failure report."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

PLUGIN = ("-p", "commando_qa.pytest_plugin")


def test_a_failing_test_reports_the_trace_and_the_commands(pytester):
    pytester.makepyfile("""
        def test_fails(game):
            game.load("MainMenu")
            game.trace()
            game.frames(2)
            assert game.get("scene.name") == "Gameplay"

        def test_passes(game):
            game.load(0)
            assert game.get("scene.name") == "Startup"
    """)
    result = pytester.runpytest(*PLUGIN)
    result.assert_outcomes(passed=1, failed=1)
    result.stdout.fnmatch_lines([
        "*commando trace since the last trace()*",
        "*commando trace the test last took*",
        '*"name": "MainMenu"*',
        "*commando commands*",
        '> {"do": "get", "path": "scene.name"}',
        '< {"ok": true, "value": "MainMenu"}',
    ])
    # Headless: there is no window to take a picture of.
    assert "commando screenshot" not in result.stdout.str()


def test_every_game_gets_the_seed_and_a_fresh_profile(pytester):
    pytester.makepyfile("""
        import pytest

        @pytest.mark.parametrize("round", [1, 2])
        def test_fresh(game, round):
            assert game.args[game.args.index("--seed") + 1] == "7"
            assert game.store_get("Mark") is None  # nothing from the round before
            game.store_set("Mark", round)
            assert (game.profile_dir / "settings.db").is_file()
    """)
    pytester.runpytest(*PLUGIN, "--commando-seed", "7").assert_outcomes(passed=2)


def test_attach_option_drives_the_running_game(pytester, listening_game):
    process, port = listening_game
    pytester.makepyfile("""
        def test_attached(game):
            assert game.attached
            assert game.get("scene.name") == "Startup"
    """)
    pytester.runpytest(*PLUGIN, "--commando-attach", str(port)).assert_outcomes(passed=1)
    assert process.poll() is None


@pytest.mark.skipif(not shutil.which("xvfb-run"), reason="needs xvfb-run (Debian's xvfb)")
def test_a_window_run_attaches_a_screenshot_of_the_failure(pytester):
    pytester.makepyfile("""
        def test_fails(game):
            game.load("MainMenu")
            assert game.get("scene.name") == "Gameplay"
    """)
    kit = Path(__file__).resolve().parents[1]
    env = {**os.environ, "PYTHONPATH": str(kit), "LIBGL_ALWAYS_SOFTWARE": "1", "SDL_AUDIODRIVER": "dummy"}
    # A display of its own (-a: the first free number), so that nothing else's window is in the way.
    run = subprocess.run(
        ["xvfb-run", "-a", sys.executable, "-m", "pytest", "-p", "no:cacheprovider", *PLUGIN,
         "--commando-window", f"--basetemp={pytester.path / 'tmp'}"],
        cwd=pytester.path, env=env, capture_output=True, text=True, timeout=120)
    assert "1 failed" in run.stdout, run.stdout + run.stderr
    shot = re.search(r"-+ commando screenshot -+\n(\S+\.png)", run.stdout)
    assert shot, run.stdout
    picture = Path(shot.group(1)).read_bytes()
    assert picture.startswith(b"\x89PNG") and len(picture) > 1000
