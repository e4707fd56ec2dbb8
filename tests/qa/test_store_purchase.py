"""The weapon store: a gun too dear for a new player's cash, then bought once the cash is there."""

import pytest

STORE = "/Canvas/Menus/Store/StorePanel"
GUNS = f"{STORE}/GunStore"


@pytest.fixture
def store_open(game):
    """The main menu on a fresh install, with the store opened from its button."""

    def open_store():
        game.load("MainMenu")
        game.until("/Canvas/Menus/MainMenu:CanvasGroup.interactable", equals=True, timeout=2)
        game.click("/Canvas/Menus/MainMenu/Store")
        # The store menu fades in, and its gun list within it: a tap counts once both take it.
        game.until("/Canvas/Menus/Store:CanvasGroup.interactable", equals=True, timeout=2)
        game.until(f"{GUNS}:CanvasGroup.interactable", equals=True, timeout=2)

    return open_store


def test_buying_the_ak47_takes_its_price_and_hands_over_the_gun(game, store_open):
    store_open()
    price = int(game.get(f"{GUNS}/AK47/Offer/Price:Text.text"))
    assert game.get(f"{STORE}/Cash:Text.text") == "15"

    # Too dear: the store says so, and nothing changes hands.
    game.trace()
    game.click(f"{GUNS}/AK47/Offer/Buy")
    assert game.get(f"{STORE}/NotEnoughCash.active") is True
    assert game.store_get("TotalCash") == 15
    assert game.store_get("AK47") == 0
    log = [line["text"] for line in game.trace()["log"]]
    assert any("enough cash" in text for text in log)

    # With the price in hand the same button buys it, and its offer goes.
    game.store_set("TotalCash", price + 5)
    store_open()
    game.click(f"{GUNS}/AK47/Offer/Buy")
    assert game.store_get("TotalCash") == 5
    assert game.store_get("AK47") == 1
    assert game.get(f"{STORE}/Cash:Text.text") == "5"
    assert game.get("StoreUIManager.BuyBtns[1].active") is False
