/*
 * Gathers what the game does into lists between two calls of take(), which hands them over as one
 * JSON object and starts them afresh. The constructor hooks the recorder into the services, the
 * log, scene loading, audio and ads; the destructor unhooks it.
 */
#include "driver/trace.h"

#include "driver/ads_command.h"

#include "platform/engine/engine.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/scene_manager.h"
#include "platform/services/log.h"

namespace cd {

TraceRecorder::TraceRecorder(Engine& engine) : engine_(engine) {
  engine_.services().setRecorder(this);
  // The first trace also tells what was logged before the driver came: the start-up's lines.
  for (LogLine& line : Log::takeUnrecorded())
    log_.push_back({{"level", logLevelName(line.level)}, {"text", std::move(line.text)}});
  // Set after the earlier lines were taken, so those stand first in log_.
  Log::setRecorder([this](const LogLine& line) {
    log_.push_back({{"level", logLevelName(line.level)}, {"text", line.text}});
  });
  engine_.scenes().onSceneLoaded = [this](int index, const std::string& name) {
    scenes_.push_back({{"index", index}, {"name", name}});
  };
  if (auto* audio = engine_.system<AudioSystem>()) {
    audioObserver_ = audio->addObserver([this](const SoundEvent& e) {
      add("sounds", {{"clip", e.clip}, {"source", e.source}, {"kind", kindName(e.kind)}});
    });
  }
  adsObserver_ = attachAdsTrace(engine_, *this);
}

TraceRecorder::~TraceRecorder() {
  // The hooks hold this recorder's address, so they must be gone before its lists are.
  engine_.services().setRecorder(nullptr);
  Log::setRecorder(nullptr);
  engine_.scenes().onSceneLoaded = nullptr;
  if (auto* audio = engine_.system<AudioSystem>(); audio && audioObserver_) audio->removeObserver(audioObserver_);
  detachAdsTrace(engine_, adsObserver_);
}

Json TraceRecorder::take() {
  Json out;
  out["events"] = events_;
  out["log"] = std::exchange(log_, Json::array());
  out["scenes"] = std::exchange(scenes_, Json::array());
  out["urls"] = urls_;
  out["vibrations"] = vibrations_;
  out["shares"] = shares_;
  // Both lists appear even when nothing was added; entries in extra_ then replace the empty
  // arrays.
  out["sounds"] = Json::array();
  out["ads"] = Json::array();
  for (auto& [name, list] : extra_) out[name] = std::move(list);
  extra_.clear();
  events_.clear();
  urls_.clear();
  shares_.clear();
  vibrations_ = 0;
  return out;
}

}  // namespace cd
