/*
 * Sets the starting values of the shared ad identifiers and builds the two network orders afresh
 * in each call. The identifiers are mutable statics, and reflection exposes them by name together
 * with both orders.
 */
#include "ads/ads_config.h"

#include "platform/engine/type_builder.h"

// Placeholders of the publisher's account data, in the forms the networks issue them.
std::string AdsConfig::FacebookAdID_Banner = "271828182845904_523536028747135";
std::string AdsConfig::FacebookAdID = "271828182845904_266249775724709";
std::string AdsConfig::FacebookAdID_Rewards = "271828182845904_369995957496696";
std::string AdsConfig::VendoAdAdID = "3141592";
std::string AdsConfig::IronSource = "9e3779b9";
std::string AdsConfig::privacyLink;

std::vector<NetworkType> AdsConfig::NetWorks() {
  return {NetworkType::Facebook, NetworkType::VendoAd, NetworkType::Ironsorce,
          NetworkType::AppLovin, NetworkType::ChartBoost, NetworkType::CustomeAds};
}

// Rewarded videos have a shorter list in an order of their own: VendoAd comes before Facebook
// here, the reverse of the interstitial list.
std::vector<NetworkType> AdsConfig::RewardsNetWorks() {
  return {NetworkType::VendoAd, NetworkType::Facebook, NetworkType::ChartBoost};
}

std::string networkTypeName(NetworkType type) {
  // The null pointer only picks the enum's overload by type. A value without a registered name
  // comes back as its number, so an unnamed 42 gives "42".
  if (const std::string* n = cdEnumInfo(static_cast<NetworkType*>(nullptr)).nameOf(static_cast<int>(type))) return *n;
  return std::to_string(static_cast<int>(type));
}

void AdsConfig::reflect(cd::TypeBuilder<AdsConfig>& t) {
  t.classField("FacebookAdID_Banner", &AdsConfig::FacebookAdID_Banner)
      .classField("FacebookAdID", &AdsConfig::FacebookAdID)
      .classField("FacebookAdID_Rewards", &AdsConfig::FacebookAdID_Rewards)
      .classField("VendoAdAdID", &AdsConfig::VendoAdAdID)
      .classField("IronSource", &AdsConfig::IronSource)
      .classField("privacyLink", &AdsConfig::privacyLink)
      .op("NetWorks", &AdsConfig::opNetWorks)
      .op("RewardsNetWorks", &AdsConfig::opRewardsNetWorks);
}

