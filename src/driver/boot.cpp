/*
 * Sets an engine up in two steps: makeEngine picks the clock, seed, assets and settings store and
 * reads the build list, then bootGame loads the first scene. Both report trouble through the
 * caller's error string.
 */
#include "driver/boot.h"

#include <cstdlib>

#include "game/register_types.h"
#include "platform/engine/scene_manager.h"
#include "platform/services/log.h"
#include "platform/store/settings_store.h"

namespace cd {

std::filesystem::path defaultProfileDir() {
  // A variable set to nothing counts as unset; otherwise the profile would land in a path relative
  // to the current folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "commando-drop";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "commando-drop";
  return std::filesystem::current_path() / ".commando-drop";
}

std::unique_ptr<Engine> makeEngine(const BootOptions& options, std::string& error) {
  registerAllTypes();  // already done by every start-up; a tool that boots directly needs it too
  Log::dropUnrecorded();  // from here on, the lines are this game's start-up
  EngineOptions eo;
  if (options.manualClock) eo.clock = std::make_shared<ManualClock>();
  eo.seed = options.seed;
  eo.assetRoot = options.assetRoot;
  if (options.memoryStore) {
    eo.store = SettingsStore::openInMemory();
  } else {
    eo.store = SettingsStore::openFile(options.profileDir.value_or(defaultProfileDir()) / "settings.db");
  }
  auto engine = std::make_unique<Engine>(std::move(eo));
  // The scene list must be read before bootGame can load by index. On failure the engine is
  // dropped here and the caller gets null.
  if (!engine->scenes().loadBuildList(engine->assets().root() / "build.json", error)) return nullptr;
  return engine;
}

bool bootGame(Engine& engine, std::string& error) { return engine.scenes().loadNow(0, error); }

}  // namespace cd
