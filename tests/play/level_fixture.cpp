/*
 * Collects advertising calls by name in one process-wide list, so entries from each object that
 * carries the probe share one order and do not tell which object was called.
 */
#include "play/level_fixture.h"

#include "platform/engine/type_builder.h"

namespace playtest {

std::vector<std::string>& adJournal() {
  // Built on the first call, so it exists whenever a test first asks; it outlives each test, and
  // SetUp() empties it.
  static std::vector<std::string> j;
  return j;
}

namespace {
// Stands in for the advertising components: notes every message the facade sends them.
class AdProbe : public cd::Component {
 public:
  void LoadAd() { adJournal().push_back("LoadAd"); }
  void LoadAd_Rewards() { adJournal().push_back("LoadAd_Rewards"); }
  void ShowAd() { adJournal().push_back("ShowAd"); }
  void showBanner() { adJournal().push_back("showBanner"); }
  void hideBanner() { adJournal().push_back("hideBanner"); }
  static void reflect(cd::TypeBuilder<AdProbe>& t) {
    t.op("LoadAd", &AdProbe::LoadAd)
        .op("LoadAd_Rewards", &AdProbe::LoadAd_Rewards)
        .op("ShowAd", &AdProbe::ShowAd)
        .op("showBanner", &AdProbe::showBanner)
        .op("hideBanner", &AdProbe::hideBanner);
  }
};
}  // namespace

void registerAdProbe() { cd::registerComponent<AdProbe>("AdProbe"); }

}  // namespace playtest
