"""The client against the real game: values, the driver's errors, the process, attaching."""

import socket

import pytest

from commando_qa import DriverError, Game, GameError


@pytest.fixture
def game():
    with Game(memory_store=True) as g:
        yield g


def test_commands_return_their_values(game):
    game.load("MainMenu")
    assert game.get("scene.name") == "MainMenu"
    game.set("time.timeScale", 0.5)
    assert game.expect("time.timeScale", approx=0.5, tol=0.01) == 0.5
    game.store_set("Nickname", "Ace")
    game.store_set("Volume", 0.25)
    game.store_set("Shown", True)
    assert (game.store_get("Nickname"), game.store_get("Volume"), game.store_get("Shown")) == ("Ace", 0.25, 1)
    assert game.store_has("Nickname") and not game.store_has("Nowhere")
    assert game.store_get("Nowhere") is None
    assert game.expect(store="Nickname", contains="c") == "Ace"
    before = game.get("time.frameCount")
    game.frames(3)
    assert game.until("time.frameCount", equals=before + 5, timeout=1) == before + 5
    assert {"path": "/Canvas", "active": True} in game.find(name="Canvas")
    assert game.click("/Canvas/Nothing", if_shown=True) is False
    assert game.trace()["scenes"] == [{"index": 1, "name": "MainMenu"}]
    assert game.last_trace is not None


@pytest.mark.parametrize("do, expected", [
    (lambda g: g.get("NoSuchType.x"), "unknown type"),
    (lambda g: g.load("Nowhere"), 'no scene named "Nowhere"'),
    (lambda g: g.expect("scene.name", equals="Gameplay"), 'is "MainMenu", expected "Gameplay"'),
    (lambda g: g.until("scene.name", equals="Gameplay", timeout=0.1), "timed out"),
    (lambda g: g.click("/Canvas/Nothing"), "/Canvas/Nothing"),
    (lambda g: g.command("fly"), 'unknown command "fly"'),
    (lambda g: g.screenshot("x.png"), 'unknown command "screenshot"'),  # headless has no window
])
def test_a_refused_command_raises_with_the_drivers_text_and_the_command(game, do, expected):
    game.load("MainMenu")
    with pytest.raises(DriverError) as caught:
        do(game)
    assert expected in caught.value.error
    assert caught.value.command["do"] in str(caught.value)
    assert game.get("scene.name") == "MainMenu"  # and the game carries on


def test_bad_arguments_are_refused_before_they_are_sent(game):
    with pytest.raises(TypeError):
        game.store_set("Key", [1, 2])
    with pytest.raises(TypeError):
        game.expect("scene.name")
    with pytest.raises(TypeError):
        game.expect("scene.name", store="Key", equals=1)
    assert len(game.transcript) == 0


def test_a_game_that_cannot_start_says_why():
    g = Game(memory_store=True, flags=["--frame-dt", "-1"])
    with pytest.raises(GameError) as caught:
        g.start()
    assert "exited with" in str(caught.value) and "frame-dt" in str(caught.value)
    g.close()
    with pytest.raises(GameError, match="no commando binary"):
        Game("/nonexistent/commando")


def test_a_profile_folder_keeps_the_settings_between_games_and_a_fresh_one_goes(tmp_path):
    with Game(profile_dir=tmp_path) as g:
        g.store_set("TotalCash", 1234)
    assert (tmp_path / "settings.db").is_file()
    with Game(profile_dir=tmp_path) as g:
        assert g.store_get("TotalCash") == 1234
    g = Game()
    own = g.profile_dir
    assert g.store_get("TotalCash") is None
    assert g.close() == 0
    assert not own.exists()


def test_attach_drives_a_running_game_one_client_at_a_time(listening_game):
    process, port = listening_game
    first = Game.attach(port)
    assert first.attached
    assert first.until("scene.name", equals="Startup", timeout=1) == "Startup"
    with pytest.raises(GameError, match="refused the connection.*one client at a time"):
        Game.attach(port)
    assert first.get("scene.index") == 0  # the first keeps its connection

    first.close()
    assert process.poll() is None  # the game runs on without a client
    with Game.attach(port) as again:
        assert again.get("scene.name") == "Startup"
        again.command("quit")  # ends the connection, not the game
        with pytest.raises(GameError, match="went away|closed"):
            again.get("scene.name")
    assert process.poll() is None


def test_attach_where_nothing_listens_says_so():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        free = s.getsockname()[1]
    with pytest.raises(GameError, match="cannot reach a game at 127.0.0.1:%d" % free):
        Game.attach(free)
