#pragma once
// The build list and scene changes: at once (at the end of the frame) or asynchronously, spread
// over frames with the real progress of the building work.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/sequence.h"

namespace cd {

class Engine;
class SceneBuilder;

struct BuildEntry {
  std::string name;
  std::filesystem::path file;  // relative to the asset root
};

class SceneLoadOperation : public AsyncOperation {
 public:
  bool isDone() const override { return done_; }
  // Building reaches 0.9; the switch to the new scene makes it 1.
  float progress() const override { return progress_; }
  bool failed() const { return failed_; }
  // When false, the built scene waits at 0.9 until it is set again.
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  bool done_ = false;
  bool failed_ = false;
  float progress_ = 0;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  // Reads assets/<file>: {"scenes": [{"name": …, "file": …}, …]}; index = position.
  bool loadBuildList(const std::filesystem::path& file, std::string& error);
  void setBuildList(std::vector<BuildEntry> list) { buildList_ = std::move(list); }
  const std::vector<BuildEntry>& buildList() const { return buildList_; }
  int indexOf(std::string_view name) const;  // -1 when absent

  // Game loads: the change happens at the end of the frame.
  void loadScene(int buildIndex);
  void loadScene(std::string_view name);
  std::shared_ptr<SceneLoadOperation> loadSceneAsync(int buildIndex);
  std::shared_ptr<SceneLoadOperation> loadSceneAsync(std::string_view name);

  // Builds and switches right now (start-up and tools). On failure the old scene stays.
  bool loadNow(int buildIndex, std::string& error);
  // Loads a scene file that is not in the build list (tests, fixtures).
  bool loadFile(const std::filesystem::path& file, std::string& error, int buildIndex = -1);

  // Objects built per frame by an asynchronous load.
  size_t asyncBudget = 64;
  // Told of every switch (index, name).
  std::function<void(int, const std::string&)> onSceneLoaded;
  // Told of every failed load, with its messages.
  std::function<void(const std::vector<std::string>&)> onLoadFailed;

  void endOfFrame();
  bool loading() const { return pendingIndex_.has_value() || async_ != nullptr; }

 private:
  bool build(int buildIndex, const std::filesystem::path& file, const std::string& name, std::string& error);
  void fail(const std::vector<std::string>& errors);
  Engine& engine_;
  std::vector<BuildEntry> buildList_;
  std::optional<int> pendingIndex_;
  struct AsyncLoad;
  std::unique_ptr<AsyncLoad> async_;
};

}  // namespace cd
