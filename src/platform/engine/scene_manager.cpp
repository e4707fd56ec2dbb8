/*
 * Switches the active scene by build-list index, by name or by file path. A plain loadScene only
 * records an index, and loadSceneAsync only sets up a builder; endOfFrame then advances that
 * builder and carries out the recorded switch. loadNow and loadFile build and swap within the
 * call. On each path the new scene is built completely before replaceActiveScene, so a file with
 * errors leaves the current scene in place.
 */
#include "platform/engine/scene_manager.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/services/log.h"

namespace cd {

// The operation is shared with the caller, who can still read its outcome after this record is
// gone.
struct SceneManager::AsyncLoad {
  int index;
  std::unique_ptr<SceneBuilder> builder;
  std::shared_ptr<SceneLoadOperation> op;
};

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}
SceneManager::~SceneManager() = default;

bool SceneManager::loadBuildList(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file.string() + ": cannot open the build list";
    return false;
  }
  // With exceptions turned off, malformed text yields a discarded value, which the next check
  // catches.
  Json doc = Json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    error = file.string() + ": the build list must be {\"scenes\": [{\"name\": …, \"file\": …}, …]}";
    return false;
  }
  // Entries gather in a local list, so one bad entry leaves the previous build list untouched.
  std::vector<BuildEntry> list;
  for (size_t i = 0; i < doc["scenes"].size(); ++i) {
    const Json& e = doc["scenes"][i];
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
        !e["file"].is_string()) {
      error = file.string() + ": scenes[" + std::to_string(i) + "] needs a \"name\" and a \"file\"";
      return false;
    }
    list.push_back({e["name"].get<std::string>(), e["file"].get<std::string>()});
  }
  buildList_ = std::move(list);
  return true;
}

// With duplicate names the first entry wins. The -1 for an unknown name fails the range checks of
// the index overloads.
int SceneManager::indexOf(std::string_view name) const {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return static_cast<int>(i);
  return -1;
}

void SceneManager::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::error("scene " + std::to_string(buildIndex) + " is not in the build list");
    return;
  }
  // A later call before endOfFrame overwrites this one, so only the last request is loaded.
  pendingIndex_ = buildIndex;
}

void SceneManager::loadScene(std::string_view name) {
  int i = indexOf(name);
  if (i < 0) {
    Log::error("scene \"" + std::string(name) + "\" is not in the build list");
    return;
  }
  loadScene(i);
}

// Never returns null: a bad index gives an operation already marked failed and done, and leaves a
// load in progress running.
std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(int buildIndex) {
  auto op = std::make_shared<SceneLoadOperation>();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::error("scene " + std::to_string(buildIndex) + " is not in the build list");
    op->failed_ = true;
    op->done_ = true;
    return op;
  }
  if (async_) {
    // One load at a time, as on the phone: the newer request wins.
    async_->op->failed_ = true;
    async_->op->done_ = true;
  }
  const BuildEntry& e = buildList_[static_cast<size_t>(buildIndex)];
  // The file is read and parsed here, in one go; only building the objects is spread over frames.
  // A parse error surfaces at the next endOfFrame.
  async_ = std::make_unique<AsyncLoad>(AsyncLoad{
      buildIndex, SceneBuilder::fromFile(engine_.assets(), engine_.assets().root() / e.file, e.name, buildIndex), op});
  return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(std::string_view name) {
  int i = indexOf(name);
  if (i < 0) Log::error("scene \"" + std::string(name) + "\" is not in the build list");
  // An unknown name goes on as -1, so the caller still gets a failed operation.
  return loadSceneAsync(i);
}

void SceneManager::fail(const std::vector<std::string>& errors) {
  for (const auto& e : errors) Log::error("scene load failed: " + e);
  if (onLoadFailed) onLoadFailed(errors);
}

bool SceneManager::build(int buildIndex, const std::filesystem::path& file, const std::string& name,
                         std::string& error) {
  auto builder = SceneBuilder::fromFile(engine_.assets(), file, name, buildIndex);
  builder->finish();
  if (!builder->ok()) {
    fail(builder->errors());
    error = builder->errors().front();
    // Three errors give the first one followed by "(and 2 more)"; the full list has gone to fail.
    if (builder->errors().size() > 1)
      error += " (and " + std::to_string(builder->errors().size() - 1) + " more)";
    return false;
  }
  engine_.replaceActiveScene(builder->takeScene());
  if (onSceneLoaded) onSceneLoaded(buildIndex, name);
  return true;
}

bool SceneManager::loadNow(int buildIndex, std::string& error) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    error = "scene " + std::to_string(buildIndex) + " is not in the build list";
    return false;
  }
  const BuildEntry& e = buildList_[static_cast<size_t>(buildIndex)];
  return build(buildIndex, engine_.assets().root() / e.file, e.name, error);
}

// The scene takes its name from the file: "levels/cave.json" becomes "cave".
bool SceneManager::loadFile(const std::filesystem::path& file, std::string& error, int buildIndex) {
  return build(buildIndex, file, file.stem().string(), error);
}

void SceneManager::endOfFrame() {
  if (async_) {
    AsyncLoad& a = *async_;
    // True means finished, with or without errors. A finished builder returns true again at once,
    // so a load waiting for allowSceneActivation can pass here each frame.
    if (a.builder->step(asyncBudget)) {
      if (!a.builder->ok()) {
        fail(a.builder->errors());
        a.op->failed_ = true;
        a.op->done_ = true;
        async_.reset();
      } else {
        a.op->progress_ = 0.9f;
        if (a.op->allowSceneActivation) {
          // Taken out of the member first, so that a loadSceneAsync made during the swap or from
          // onSceneLoaded starts its own load without cancelling this one.
          auto load = std::move(async_);
          const std::string name = engine_.scenes().buildList()[static_cast<size_t>(load->index)].name;
          pendingIndex_.reset();  // the asynchronous switch replaces any plain one
          engine_.replaceActiveScene(load->builder->takeScene());
          load->op->progress_ = 1.0f;
          load->op->done_ = true;
          if (onSceneLoaded) onSceneLoaded(load->index, name);
          // A loadScene requested during the swap waits for the next endOfFrame.
          return;
        }
      }
    } else {
      // Building fills 0 to 0.9, so a half-built scene reports 0.45; the last tenth comes with
      // activation.
      a.op->progress_ = 0.9f * a.builder->progress();
    }
  }
  if (pendingIndex_) {
    int index = *pendingIndex_;
    // Cleared before loading, so a request made while this scene loads is kept for the next frame.
    pendingIndex_.reset();
    std::string error;
    loadNow(index, error);
  }
}

}  // namespace cd
