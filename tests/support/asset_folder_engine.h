#pragma once
// An engine over an asset folder of the test's own in the temp folder, for tests that write scene,
// prefab and theme files and load them. The folder's name carries the process id, so test runs
// side by side never read each other's half-written files; it goes when the test ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/services/log.h"

namespace cdtest {

class AssetFolderEngine : public ::testing::Test {
 protected:
  std::shared_ptr<cd::ManualClock> clock = std::make_shared<cd::ManualClock>();
  std::filesystem::path dir;
  std::unique_ptr<cd::Engine> engine;

  // Called from the test's SetUp once its types are registered: makes the folder and its
  // subfolders and starts the engine on it, with the log's echo off so that the errors the test
  // provokes do not flood its output.
  void startEngine(const std::string& stem, std::initializer_list<const char*> subfolders) {
    cd::Log::setEcho(false);
    dir = std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(::getpid()));
    for (const char* sub : subfolders) std::filesystem::create_directories(dir / sub);
    cd::EngineOptions options;
    options.clock = clock;
    options.assetRoot = dir;
    engine = std::make_unique<cd::Engine>(std::move(options));
  }

  void TearDown() override {
    engine.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
    cd::Log::setEcho(true);
  }

  void write(const std::string& rel, const std::string& text) const { std::ofstream(dir / rel) << text; }
};

}  // namespace cdtest
