#pragma once
// What the game did since the driver last asked: analytics events, log lines, sounds, scene
// loads, opened links, vibrations and shared texts.
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/services.h"
#include "platform/engine/type_info.h"

namespace cd {

class Engine;

class TraceRecorder : public ServiceRecorder {
 public:
  explicit TraceRecorder(Engine& engine);
  ~TraceRecorder() override;

  void vibrated() override { ++vibrations_; }
  void urlOpened(const std::string& url) override { urls_.push_back(url); }
  void analyticsEvent(const std::string& name) override { events_.push_back(name); }
  void shared(const std::string& text) override { shares_.push_back(text); }

  // Every list in order; clears them for the next call.
  Json take();

  // Extra lists added by subsystems that the core does not know (sounds, ads).
  void add(const std::string& list, Json entry) { extra_[list].push_back(std::move(entry)); }

 private:
  Engine& engine_;
  std::vector<std::string> events_, urls_, shares_;
  Json log_ = Json::array();
  Json scenes_ = Json::array();
  int vibrations_ = 0;
  int audioObserver_ = 0;
  int adsObserver_ = 0;
  std::map<std::string, Json> extra_;
};

}  // namespace cd
