#pragma once
// What the promotion server tells us about the publisher's other games.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/type_info.h"

// One promoted game of the rotating list.
struct inappmodel {
  static constexpr const char* kTypeName = "inappmodel";
  std::string Package;      // the game's application identifier
  std::string HeaderImage;  // address of its header picture
  std::string icon;         // address of its icon picture
  static void reflect(cd::TypeBuilder<inappmodel>& t);
};

// The list as a whole: the server sends a bare array, which is what `apps` holds.
struct Rootobj {
  static constexpr const char* kTypeName = "Rootobj";
  std::vector<inappmodel> apps;
  static void reflect(cd::TypeBuilder<Rootobj>& t);
};

// The one featured game of the splash.
struct AdModel {
  static constexpr const char* kTypeName = "AdModel";
  std::string pakagenname;  // the game's application identifier
  std::string header;       // address of its header picture
  std::string icon;         // address of its icon picture
  std::string name;         // what the splash calls it
  int32_t bit = 0;          // sent by the server; the splash has no use for it
  static void reflect(cd::TypeBuilder<AdModel>& t);
};
