#pragma once
// Advertising and analytics as the level sees them. Both go through the game's facades when
// they are built in; a build without them plays the level all the same.
#include <string>

#if __has_include("ads/monotization.h")
#include "ads/monotization.h"
#define PLAY_HAS_MONOTIZATION 1
#endif
#if __has_include("ads/fb_logger.h")
#include "ads/fb_logger.h"
#define PLAY_HAS_FBLOGGER 1
#endif

namespace Ads {
inline void LoadAds() {
#ifdef PLAY_HAS_MONOTIZATION
  Monotization::LoadAds();
#endif
}
inline void ShowAds() {
#ifdef PLAY_HAS_MONOTIZATION
  Monotization::ShowAds();
#endif
}
inline void ShowBannerAd() {
#ifdef PLAY_HAS_MONOTIZATION
  Monotization::ShowBannerAd();
#endif
}
inline void HideBannerAd() {
#ifdef PLAY_HAS_MONOTIZATION
  Monotization::HideBannerAd();
#endif
}
}  // namespace Ads

namespace Analytics {
inline void logEvent(const std::string& name) {
#ifdef PLAY_HAS_FBLOGGER
  FbLogger::Instance().logEvent(name);
#else
  (void)name;
#endif
}
}  // namespace Analytics
