"""Commando Drop's QA kit: drive the game from Python and pytest.

    from commando_qa import Game
    with Game() as game:
        game.start()
        game.until("scene.name", equals="MainMenu", timeout=40)
        game.click("/Canvas/Menus/MainMenu/Play")

The pytest plugin (``commando_qa.pytest_plugin``) gives tests a ``game`` fixture.
"""

from .client import DriverError, Game, GameError, find_binary

__all__ = ["Game", "GameError", "DriverError", "find_binary"]
