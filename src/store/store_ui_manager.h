#pragma once
// The weapon store of the main menu: the cash balance, the weapons for sale, the buy and video
// buttons of the weapons not yet owned, and free grants for watched videos. Cash and ownership
// live only in the settings store.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

struct Purchaseables {
  static constexpr const char* kTypeName = "Purchaseables";
  std::string name = "HK MP5";
  std::string details = "Powerfull gun with high accuracy & damage";
  int LocalValue = 0;
  std::string ProductID = "mp5";
  cd::Ref<cd::Text> nameTxt;
  cd::Ref<cd::Text> detaiksTxt;
  cd::Ref<cd::Text> localPriceTxt;
  cd::Ref<cd::Button> buyLocalBtn;

  static void reflect(cd::TypeBuilder<Purchaseables>& t);
};

class StoreUIManager : public cd::Component {
 public:
  std::vector<cd::Ref<cd::CanvasGroup>> Submenues;
  cd::Ref<cd::Object> ImageCOin;
  cd::Ref<cd::CanvasGroup> CurrentMenuCG;
  std::string currentSubmenu = "GunStore";
  bool canShowMenu = false;
  cd::Ref<cd::Text> TotalPlayerCashTxt;
  std::vector<Purchaseables> totalPurchaseables;
  // Both in the fixed order MP5, AK-47, M4 rifle, shotgun, sniper rifle.
  std::vector<cd::Ref<cd::Object>> BuyBtns;
  std::vector<cd::Ref<cd::Object>> RewardedBtns;
  cd::Ref<cd::Object> LetsGoBtn;

  void onStart() override;
  void onUpdate() override;

  void OpenSubmenu(std::string Name);
  void UpdateCash();
  void UpdateCash(int value);
  void buyFromLocal(int value, std::string nameOfItem);
  void startAgain();

  // Free grants for watched videos.
  void mp5();
  void ak47();
  void shotgun();
  void m4rifle();
  void sniperrifle();
  void grenades();

  static void reflect(cd::TypeBuilder<StoreUIManager>& t);

 private:
  void showCashIfChanged();
  void setUpListing();
  void hideOffers(size_t position);
  void grantFree(const char* key, const char* tag);
  void addCash(int value) { UpdateCash(value); }

  bool cashShown_ = false;
  uint64_t cashShownAtRevision_ = 0;
};
