/*
 * Runs the weapon store on top of the settings store. Start-up seeds missing keys, opens the first
 * submenu and fills the listing, whose buy buttons lead to buyFromLocal. A purchase finds the item
 * in kGrants, checks the balance, sets the item's key, hides its offers and then takes the cash;
 * watched videos take the shorter path through grantFree, with no cash involved. The balance text
 * follows the settings store's revision, so cash added by other code shows up too. Submenus close
 * at once, while the chosen one fades in over several updates.
 */
#include "store/store_ui_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"
#include "progress/cash.h"
#include "progress/settings_keys.h"

namespace {

// Given only while the cash key does not exist, so a player who has spent everything is not topped
// up at the next start.
constexpr int kStartingCash = 15;

// What a cash purchase of each item grants: the key set to 1, the store offers hidden (a
// position in both button lists, or -1), the tagged object hidden (or none).
struct Grant {
  const char* productId;
  const char* key;
  int position;
  const char* tag;
};
// Positions follow the button lists, not the row order here: the shotgun is 3 and the M4 rifle 2.
// The two entries at -1 have no place in those lists and are hidden through their tag instead.
constexpr Grant kGrants[] = {
    {"mp5", setting::kMp5, 0, nullptr},
    {"ak47", setting::kAk47, 1, nullptr},
    {"shotgun", setting::kShotgun, 3, nullptr},
    {"m4rifle", setting::kM4Rifle, 2, nullptr},
    {"sniperrifle", setting::kSniperRifle, 4, nullptr},
    {"grenades", setting::kGrenades, -1, "gun6"},
    {"unlock_guns", setting::kUnlockAllGuns, -1, "gun7"},
};

// Compares the text exactly, case included. The result points into the constant table, so it stays
// valid; null means an unknown identifier, which the caller must handle before charging.
const Grant* grantFor(const std::string& productId) {
  for (const Grant& g : kGrants)
    if (productId == g.productId) return &g;
  return nullptr;
}

}  // namespace

// These texts are the names scene data uses for the fields, so their spelling, "detaiksTxt"
// included, has to stay as the scenes have it.
void Purchaseables::reflect(cd::TypeBuilder<Purchaseables>& t) {
  t.field("name", &Purchaseables::name)
      .field("details", &Purchaseables::details)
      .field("LocalValue", &Purchaseables::LocalValue)
      .field("ProductID", &Purchaseables::ProductID)
      .field("nameTxt", &Purchaseables::nameTxt)
      .field("detaiksTxt", &Purchaseables::detaiksTxt)
      .field("localPriceTxt", &Purchaseables::localPriceTxt)
      .field("buyLocalBtn", &Purchaseables::buyLocalBtn);
}

void StoreUIManager::onStart() {
  auto& store = engine().store();
  if (!store.hasKey(setting::kTotalCash)) store.setInt(setting::kTotalCash, kStartingCash);
  UpdateCash();
  // The MP5 comes with the game: opening the store once is enough to own it.
  store.setInt(setting::kMp5, 1);
  // Only missing keys are written: a weapon bought in an earlier session keeps its 1.
  for (const char* key : {setting::kShotgun, setting::kM4Rifle, setting::kAk47, setting::kSniperRifle,
                          setting::kGrenades, setting::kUnlockAllGuns})
    if (!store.hasKey(key)) store.setInt(key, 0);
  // Must equal the name of an object in Submenues; otherwise every listed page is closed and none
  // opens.
  OpenSubmenu("GunStore");
  setUpListing();
  // Comes after the keys are settled, so the MP5 set just above has its offers at position 0
  // hidden here as well.
  const std::pair<const char*, size_t> owned[] = {
      {setting::kShotgun, 3}, {setting::kMp5, 0}, {setting::kAk47, 1}, {setting::kM4Rifle, 2}, {setting::kSniperRifle, 4}};
  for (auto [key, position] : owned)
    if (store.getInt(key) == 1) hideOffers(position);
}

void StoreUIManager::setUpListing() {
  // The listeners hold this reference and resolve it at each press, so a press that finds no store
  // component does nothing.
  cd::Ref<StoreUIManager> self(this);
  for (Purchaseables& item : totalPurchaseables) {
    if (cd::Text* t = item.nameTxt.get()) t->text = item.name;
    if (cd::Text* t = item.detaiksTxt.get()) t->text = item.details;
    if (cd::Text* t = item.localPriceTxt.get()) t->text = std::to_string(item.LocalValue);
    cd::Button* button = item.buyLocalBtn.get();
    if (!button) continue;
    // Keeps one purchase per press: listing the items again without this would leave the old
    // listener beside the new one, with its old price.
    button->onClick.removeAllListeners();
    // The price and identifier as they are now: the button sells what it showed.
    button->onClick.addListener([self, price = item.LocalValue, id = item.ProductID] {
      if (StoreUIManager* s = self.get()) s->buyFromLocal(price, id);
    });
  }
}

// Each list is checked on its own, so a position past the end of one is skipped there while the
// other still has its button hidden.
void StoreUIManager::hideOffers(size_t position) {
  if (position < BuyBtns.size())
    if (cd::Object* o = BuyBtns[position].get()) o->setActive(false);
  if (position < RewardedBtns.size())
    if (cd::Object* o = RewardedBtns[position].get()) o->setActive(false);
}

// Finds the page by its object's name. The chosen page keeps its present alpha here, and onUpdate
// raises it. When no name matches, CurrentMenuCG and currentSubmenu keep their old values.
void StoreUIManager::OpenSubmenu(std::string Name) {
  for (const auto& ref : Submenues) {
    cd::CanvasGroup* cg = ref.get();
    if (!cg) continue;
    if (cg->object().name == Name) {
      CurrentMenuCG = cg;
      currentSubmenu = Name;
      canShowMenu = true;
    } else {
      // Alpha 0 only makes the page invisible; the two flags below keep it from taking presses
      // meant for the open page.
      cg->alpha = 0;
      cg->interactable = false;
      cg->blocksRaycasts = false;
    }
  }
}

void StoreUIManager::onUpdate() {
  // Stands before the early returns, so the balance stays current when no page is fading.
  showCashIfChanged();
  if (!canShowMenu) return;
  cd::CanvasGroup* cg = CurrentMenuCG.get();
  if (!cg) return;
  if (cg->alpha != 1.0f) {
    // Adds 5 per second, so a fade from 0 takes about 0.2 seconds. The cap makes the last step
    // land on exactly 1 (0.95 plus 0.08 gives 1), which the comparison above needs to end the
    // fade.
    cg->alpha = std::min(1.0f, cg->alpha + 5.0f * static_cast<float>(engine().time().deltaTime));
  } else {
    // Reached on the update after alpha became 1, so a page takes presses only once it is fully
    // visible. A page reopened at alpha 1 comes here directly.
    cg->interactable = true;
    cg->blocksRaycasts = true;
    canShowMenu = false;
  }
}

void StoreUIManager::UpdateCash() {
  const auto& store = engine().store();
  if (cd::Text* t = TotalPlayerCashTxt.get()) t->text = std::to_string(store.getInt(setting::kTotalCash));
  // Noted even when there is no text to fill, so a scene without the balance label does not repeat
  // the work on each update.
  cashShownAtRevision_ = store.revision();
  cashShown_ = true;
}

// The balance is on screen all through the menus; it changes only with a set in the store.
void StoreUIManager::showCashIfChanged() {
  // The flag covers the time before the first display, when the initial revision 0 could happen to
  // equal the store's own.
  if (!cashShown_ || engine().store().revision() != cashShownAtRevision_) UpdateCash();
}

// A negative value takes cash away. The leading :: is needed because the class has its own
// one-argument addCash, which forwards to this method and would hide the free function.
void StoreUIManager::UpdateCash(int value) {
  auto& store = engine().store();
  ::addCash(store, value);
  UpdateCash();
}

// Nothing is written until the price, the item and the balance have passed their checks, so a
// refused purchase changes neither cash nor ownership. With 15 in cash, a price of 15 is accepted
// and leaves 0, while 16 is refused.
void StoreUIManager::buyFromLocal(int value, std::string nameOfItem) {
  cd::Log::info("Purchasing by " + std::to_string(value));
  if (value < 0) {
    // A negative price would pay the player for buying (and the smallest int has no opposite).
    cd::Log::error("Store item \"" + nameOfItem + "\" has a negative price: nothing bought");
    return;
  }
  const Grant* grant = grantFor(nameOfItem);
  if (!grant) {
    // An item the store does not know would cost cash for nothing: it is not sold at all.
    cd::Log::error("Store item \"" + nameOfItem + "\" is not for sale: nothing bought, nothing charged");
    return;
  }
  auto& store = engine().store();
  if (store.getInt(setting::kTotalCash) < value) {
    if (cd::Object* o = ImageCOin.get()) o->setActive(true);
    // The method is named by text, matching the op in reflect; it puts the coin image away again
    // after the delay.
    invoke("startAgain", 2);
    cd::Log::info("You dont have enough cash! play game or watch video to earn cash!");
    return;
  }
  store.setInt(grant->key, 1);
  // The sign is tested before the cast, since -1 as a size_t would become a huge position.
  if (grant->position >= 0) hideOffers(static_cast<size_t>(grant->position));
  if (grant->tag)
    if (cd::Object* o = engine().findWithTag(grant->tag)) o->setActive(false);
  if (nameOfItem == "shotgun")
    if (cd::Object* o = LetsGoBtn.get()) o->setActive(true);
  // Charges the price and rewrites the balance text in one call.
  UpdateCash(-value);
}

void StoreUIManager::startAgain() {
  if (cd::Object* o = ImageCOin.get()) o->setActive(false);
}

// Leaves the two button lists alone: a row with an OwnedOffer reacts to the key itself, and the
// video component hides its own buttons.
void StoreUIManager::grantFree(const char* key, const char* tag) {
  engine().store().setInt(key, 1);
  if (cd::Object* o = engine().findWithTag(tag)) o->setActive(false);
}

// The tag numbers are unrelated to the list positions: the MP5 is at position 0 but tagged "gun2",
// the shotgun at 3 but tagged "gun1".
void StoreUIManager::mp5() { grantFree(setting::kMp5, "gun2"); }
void StoreUIManager::ak47() { grantFree(setting::kAk47, "gun3"); }
void StoreUIManager::shotgun() { grantFree(setting::kShotgun, "gun1"); }
void StoreUIManager::m4rifle() { grantFree(setting::kM4Rifle, "gun4"); }
void StoreUIManager::sniperrifle() { grantFree(setting::kSniperRifle, "gun5"); }
void StoreUIManager::grenades() { grantFree(setting::kGrenades, "gun6"); }

// The op "UpdateCash" is bound to addCash because UpdateCash has two overloads, and the wrapper
// gives the binding a single signature to take.
void StoreUIManager::reflect(cd::TypeBuilder<StoreUIManager>& t) {
  t.field("Submenues", &StoreUIManager::Submenues)
      .field("ImageCOin", &StoreUIManager::ImageCOin)
      .field("CurrentMenuCG", &StoreUIManager::CurrentMenuCG)
      .field("currentSubmenu", &StoreUIManager::currentSubmenu)
      .field("canShowMenu", &StoreUIManager::canShowMenu)
      .field("TotalPlayerCashTxt", &StoreUIManager::TotalPlayerCashTxt)
      .field("totalPurchaseables", &StoreUIManager::totalPurchaseables)
      .field("BuyBtns", &StoreUIManager::BuyBtns)
      .field("RewardedBtns", &StoreUIManager::RewardedBtns)
      .field("LetsGoBtn", &StoreUIManager::LetsGoBtn)
      .op("OpenSubmenu", &StoreUIManager::OpenSubmenu)
      .op("UpdateCash", &StoreUIManager::addCash)
      .op("buyFromLocal", &StoreUIManager::buyFromLocal)
      .op("startAgain", &StoreUIManager::startAgain)
      .op("mp5", &StoreUIManager::mp5)
      .op("ak47", &StoreUIManager::ak47)
      .op("shotgun", &StoreUIManager::shotgun)
      .op("m4rifle", &StoreUIManager::m4rifle)
      .op("sniperrifle", &StoreUIManager::sniperrifle)
      .op("grenades", &StoreUIManager::grenades);
}

