#pragma once
// The advertising networks the game knows.
#include <cstdint>
#include <string>

#include "platform/engine/type_info.h"

enum class NetworkType : int32_t {
  CustomeAds = 0,
  ChartBoost = 1,
  VendoAd = 2,
  Facebook = 3,
  AppLovin = 4,
  Orgy = 5,  // no adapter of its own: the built-in placeholder serves it
  Ironsorce = 6,
};
CD_ENUM(NetworkType, CustomeAds, ChartBoost, VendoAd, Facebook, AppLovin, Orgy, Ironsorce)

// The enumerator's name; a value outside the enumeration reads as its number.
std::string networkTypeName(NetworkType type);
