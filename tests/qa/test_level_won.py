"""The first level played from level selection to its completion panel and back, as a player goes."""

MENUS = "/Canvas/Menus"


def tap_when_ready(game, button, timeout):
    """Taps a button once it takes taps (panels fade and slide in first)."""
    game.until(f"{button}:Button.interactable", equals=True, timeout=timeout)
    game.click(button)


def test_winning_the_first_level_pays_its_reward_and_opens_the_second(game):
    game.start()
    game.until("scene.name", equals="MainMenu", timeout=40)
    game.until(f"{MENUS}/MainMenu:CanvasGroup.interactable", equals=True, timeout=2)
    cash = game.store_get("TotalCash")
    reward = game.get("GameData.Missions[0].Levels[0].reward")

    game.click(f"{MENUS}/MainMenu/Play")
    game.until(f"{MENUS}/LevelSelection:CanvasGroup.interactable", equals=True, timeout=2)
    game.click(f"{MENUS}/LevelSelection/Levels/Level1")

    # The drop: the helicopter flies in, the player jumps, the parachute lands them.
    game.until("scene.name", equals="CutScene", timeout=2)
    game.until("/Canvas/JumpButton.activeInHierarchy", equals=True, timeout=40)
    game.click("/Canvas/JumpButton")
    game.until("/Canvas/TouchDownPanel.activeInHierarchy", equals=True, timeout=40)
    game.click("/Canvas/TouchDownPanel/ContinueButton")
    game.until("scene.name", equals="Gameplay", timeout=40)

    # The objective panel says what to do; its button starts the level.
    tap_when_ready(game, "/Canvas/LevelObjective/Start", timeout=10)
    game.expect("GameManager.gameState", equals="Gameplay")
    target = game.get("GameManager.totalTarget")
    assert target == game.get("GameData.Missions[0].Levels[0].target") > 0

    # Each kill as the game counts it when a terrorist falls.
    for _ in range(target):
        game.call("GameManager.updateTerroristKills")
    game.until("/Canvas/LevelComplete.activeInHierarchy", equals=True, timeout=10)
    assert game.store_get("TotalCash") == cash + reward
    assert game.store_get("TotalLevels") == 2

    tap_when_ready(game, "/Canvas/LevelComplete/Continue", timeout=15)
    game.until("scene.name", equals="MainMenu", timeout=5)
    game.until("UIManager.currentMenu", equals="LevelSelection", timeout=10)
    # The second level is open now: its button is no longer greyed.
    assert game.get("UIManager.LevelButtons[1]:Image.color") == [1, 1, 1, 1]
