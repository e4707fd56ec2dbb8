#pragma once
// Cross-promotion of the publisher's other games: the state that every promotion component shares
// for the whole run (the fetched list and the rotation), the server's address, and the helpers the
// components have in common.
//
// The server's base address, `Api`, is empty unless set, and with it empty no request is made and
// every promotion stays hidden. It is set, last one winning:
//   1. in the asset folder's config/promo.json: {"Api": "https://promo.example.com"}, read once, the
//      first time a promotion needs it;
//   2. on the command line, --promo-api URL, through setPromoApi(), which the config file then no
//      longer overrides;
//   3. by the driver or a scene, through the class field crosspromoHelper.Api.
// Only http and https addresses are accepted; a trailing slash is dropped.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/crosspromo/promo_models.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

namespace cd {
class Sprite;
}

class crosspromoHelper : public cd::Component {
 public:
  static std::vector<inappmodel> allapps;  // empty until a list arrives
  static int32_t counter;
  static std::string Api;
  static float swipedelay;

  // counter modulo the length of the list; 0 while there is no list.
  static int Index();
  static void Next();
  // The game at Index(), then Next(): every call moves the shared rotation on. Without a list it
  // gives an empty game and leaves the rotation where it is.
  static inappmodel Model();

  // The server's base address as it stands now (see above); empty when there is none.
  static std::string apiBase();
  // Api + "/inapp/" + our application identifier, and the same with "/scrapee/".
  static std::string listAddress();
  static std::string featuredAddress();

  // Opens the store page of another of the publisher's games. An empty identifier opens nothing;
  // one that is not a plain package name opens nothing either and is logged, since it came from
  // the server.
  static void openStoreListing(std::string_view package);

  // Forgets the list, the rotation, the address and the pictures (tests start each case afresh).
  static void resetSharedState();

  static void reflect(cd::TypeBuilder<crosspromoHelper>& t);

 private:
  int opIndex() { return Index(); }
  void opNext() { Next(); }
  inappmodel opModel() { return Model(); }
};

// --promo-api: the promotion server's base address; see the top of this file.
void setPromoApi(std::string url);
// Reads {"Api": "..."} from a config file, unless the command line has set the address. A missing
// file is no error; a broken one is logged and changes nothing.
void loadPromoConfig(const std::string& file);

// Pictures of promoted games, kept by address for the rest of the run within a memory budget, so
// that a rotation back to a game shows it without another download.
std::shared_ptr<cd::Sprite> promoPicture(const std::string& url, float pixelsPerUnit);
void keepPromoPicture(const std::string& url, float pixelsPerUnit, std::shared_ptr<cd::Sprite> sprite);
