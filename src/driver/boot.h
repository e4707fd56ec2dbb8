#pragma once
// Starting the game the same way whichever front end runs it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/engine.h"

namespace cd {

struct BootOptions {
  std::optional<std::filesystem::path> profileDir;  // default: the XDG data folder
  bool memoryStore = false;
  uint64_t seed = 1;
  bool manualClock = false;
  std::filesystem::path assetRoot;  // default: defaultAssetRoot()
};

// $XDG_DATA_HOME/commando-drop, else ~/.local/share/commando-drop.
std::filesystem::path defaultProfileDir();

// Makes the engine with its store and reads the build list; does not load a scene yet.
std::unique_ptr<Engine> makeEngine(const BootOptions& options, std::string& error);

// Loads build index 0, as the game does on start-up.
bool bootGame(Engine& engine, std::string& error);

}  // namespace cd
