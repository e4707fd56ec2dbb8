"""A fresh install: the start-up loading screen, the main menu, then level selection."""

MENUS = "/Canvas/Menus"


def test_a_fresh_install_reaches_level_selection_with_one_level_open(game):
    game.start()
    assert game.get("scene.name") == "Startup"
    game.until("scene.name", equals="MainMenu", timeout=40)
    assert [s["name"] for s in game.trace()["scenes"]] == ["Startup", "MainMenu"]

    # The menu fades in before it takes a tap; by then it has set up the new player's progress.
    game.until(f"{MENUS}/MainMenu:CanvasGroup.interactable", equals=True, timeout=2)
    assert game.store_get("TotalLevels") == 1
    assert game.store_get("TotalCash") == 15
    game.click(f"{MENUS}/MainMenu/Play")
    game.expect("UIManager.currentMenu", equals="LevelSelection")
    assert game.get(f"{MENUS}/LevelSelection.activeInHierarchy") is True

    # Only the first level is open: the other nine carry their locks.
    assert game.get("UIManager.LevelButtons[0]:Image.color") == [1, 1, 1, 1]
    assert all(game.get(f"UIManager.lockButtons[{i}].active") for i in range(9))
