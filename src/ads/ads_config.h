#pragma once
// The advertising set-up compiled into the game: the publisher's identifiers and the order in
// which the networks are asked for interstitials and for rewarded videos.
#include <string>
#include <vector>

#include "ads/network_type.h"
#include "platform/engine/object.h"

class AdsConfig : public cd::Component {
 public:
  static std::string FacebookAdID_Banner;
  static std::string FacebookAdID;
  static std::string FacebookAdID_Rewards;
  static std::string VendoAdAdID;
  static std::string IronSource;
  static std::string privacyLink;

  // A new list each call, best paying first.
  static std::vector<NetworkType> NetWorks();
  static std::vector<NetworkType> RewardsNetWorks();

  static void reflect(cd::TypeBuilder<AdsConfig>& t);

 private:
  std::vector<NetworkType> opNetWorks() { return NetWorks(); }
  std::vector<NetworkType> opRewardsNetWorks() { return RewardsNetWorks(); }
};
