/*
 * Runs an AudioSystem inside a real Engine on a manual clock and checks its sounds by what it
 * reports, not by ear. The fixture keeps three records: sound events from an observer, warnings
 * from the log recorder, and back-end calls from a fake that one test installs. A typical test
 * loads a small JSON scene, drives an AudioSource, steps the engine by exact fractions of a
 * second, then compares the voices still alive and the recorded sequence with what it expects.
 * Sequences are matched whole, so an extra event fails a test just as a lost one does.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/services/log.h"

namespace cd {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct AudioMixer : ::testing::Test {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::unique_ptr<Engine> engine;
  AudioSystem* mixer = nullptr;
  std::vector<SoundEvent> events;
  std::vector<std::string> warnings;
  std::vector<std::string> calls;  // to a fake back end; the engine's teardown still reaches it
  Log::Sink previousLog;

  // The observer and log recorder capture this fixture. They are in place before a scene loads, so
  // sounds started by the load itself are recorded too.
  void SetUp() override {
    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
    mixer = engine->system<AudioSystem>();
    ASSERT_NE(mixer, nullptr);
    mixer->addObserver([this](const SoundEvent& e) { events.push_back(e); });
    // Lengths that are exact in binary, so that timing checks land on frame boundaries.
    for (auto [name, seconds] : {std::pair{"Half", 0.5}, {"Quarter", 0.25}, {"Long", 2.0}})
      engine->assets().add("audio", AudioClip::silent(name, seconds, 8000));
    previousLog = Log::setRecorder([this](const LogLine& l) {
      if (l.level == LogLevel::Warning) warnings.push_back(l.text);
    });
  }
  // The engine goes first, while the vectors its callbacks write to still exist. Left to the
  // destructor, members would die in reverse order of declaration, with calls gone before engine.
  // Only then is the earlier log sink put back.
  void TearDown() override {
    engine.reset();
    Log::setRecorder(previousLog);
  }
  // A failed ASSERT here leaves only this helper: the calling test runs on, without the new scene.
  // The errors list is read only on failure, so front() never meets an empty one.
  void load(const char* json) {
    SceneBuilder b(engine->assets(), "audio_test.json", Json::parse(json), "Test", -1);
    b.finish();
    ASSERT_TRUE(b.ok()) << b.errors().front();
    engine->replaceActiveScene(b.takeScene());
  }
  // Both lookups are dereferenced unchecked, so the path must name an object that has an
  // AudioSource.
  AudioSource& source(const char* path) { return *engine->findByPath(path)->getComponent<AudioSource>(); }
  const AudioClip* clip(const char* name) { return engine->assets().get<AudioClip>(name); }
  // What the driver sees: the field through the type registry.
  bool isPlayingViaRegistry(const AudioSource& s) {
    return *static_cast<const bool*>(s.type().field("isPlaying")->get(&s));
  }
  // Flattens each event to "kind clip source". An event without a source keeps the trailing space,
  // as in "atPoint Quarter ".
  std::vector<std::string> trace() {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(std::string(kindName(e.kind)) + " " + e.clip + " " + e.source);
    return out;
  }
};

constexpr const char* kRadio = R"({"objects":[
  {"name":"Radio","position":[3,0,4],"components":[{"type":"AudioSource","clip":"Half","volume":0.5}]}]})";

TEST_F(AudioMixer, PlayLastsTheClipInRealTimeAndStopEndsIt) {
  load(kRadio);
  auto& radio = source("/Radio");
  EXPECT_FALSE(radio.isPlaying);
  radio.Play();
  EXPECT_TRUE(isPlayingViaRegistry(radio));
  // Sound keeps real time: a paused game does not stretch it.
  engine->setTimeScale(0);
  // Two steps of 0.25 add up to the clip's 0.5 seconds. The end counts as finished: at exactly 0.5
  // the voice is already gone.
  engine->step(0.25);
  EXPECT_TRUE(radio.isPlaying);
  engine->step(0.25);
  EXPECT_FALSE(radio.isPlaying);
  EXPECT_FALSE(isPlayingViaRegistry(radio));
  EXPECT_TRUE(mixer->voices().empty());

  radio.Play();
  engine->step(0.25);
  radio.Play();  // starts over
  // This is 0.5 seconds after the earlier Play, when that pass would have ended. Still playing
  // proves that the second Play restarted the clip.
  engine->step(0.25);
  EXPECT_TRUE(radio.isPlaying);
  radio.Stop();
  EXPECT_FALSE(radio.isPlaying);
  radio.Stop();  // nothing left to stop: nothing recorded
  // Three plays but one stop: neither running out nor being restarted records a stop.
  EXPECT_THAT(trace(), ElementsAre("play Half /Radio", "play Half /Radio", "play Half /Radio", "stop Half /Radio"));
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].volume, 0.5f);
  EXPECT_EQ(events[0].position, (Vec3{3, 0, 4}));
  EXPECT_EQ(events[3].voice, events[2].voice);
  // Four steps of 0.25 give 1.0 even with the time scale at 0, so event times follow unscaled
  // time.
  EXPECT_EQ(events[3].time, 1.0);
}

TEST_F(AudioMixer, LoopingPlaysUntilStoppedAndPauseHoldsThePlace) {
  load(R"({"objects":[{"name":"Music","components":[
    {"type":"AudioSource","clip":"Quarter","loop":true,"playOnAwake":true}]}]})");
  auto& music = source("/Music");
  EXPECT_TRUE(music.isPlaying);  // on enable, at load
  // 16 frames of 0.125 make 2 seconds, exactly eight passes of the 0.25 clip. Looping is therefore
  // switched off at the start of a pass, which needs two more steps to finish.
  engine->runFrames(16, 0.125);
  EXPECT_TRUE(music.isPlaying);
  music.loop = false;  // lets the current pass finish
  engine->step(0.125);
  EXPECT_TRUE(music.isPlaying);
  engine->step(0.125);
  EXPECT_FALSE(music.isPlaying);

  music.clip = clip("Half");
  music.Play();
  engine->step(0.25);
  music.Pause();
  EXPECT_FALSE(music.isPlaying);
  // 2.5 seconds go by, five times the clip's length, yet the paused voice stays in the list. It
  // had played 0.25 of 0.5, so two steps of 0.125 use up the rest after UnPause.
  engine->runFrames(10, 0.25);
  ASSERT_EQ(mixer->voices().size(), 1u);
  music.UnPause();
  EXPECT_TRUE(music.isPlaying);
  engine->step(0.125);
  EXPECT_TRUE(music.isPlaying);
  engine->step(0.125);
  EXPECT_FALSE(music.isPlaying);
  // Pausing, resuming and running out leave no events.
  EXPECT_THAT(trace(), ElementsAre("play Quarter /Music", "play Half /Music"));
  EXPECT_TRUE(events[0].loop);
}

TEST_F(AudioMixer, OneShotsOverlapInOrderWithoutTouchingIsPlaying) {
  load(kRadio);
  auto& gun = source("/Radio");
  gun.playOneShot(clip("Quarter"));
  engine->step(0.125);
  gun.playOneShot(clip("Half"), 0.5f);
  gun.playOneShot(clip("Quarter"), 2);
  EXPECT_FALSE(gun.isPlaying);
  EXPECT_EQ(mixer->voices().size(), 3u);
  engine->step(0.125);
  EXPECT_EQ(mixer->voices().size(), 2u);  // the first has run out
  // Time is now 0.625. The Half shot began at 0.125 and ends right here; the second Quarter ended
  // at 0.375.
  engine->step(0.375);
  EXPECT_TRUE(mixer->voices().empty());
  EXPECT_THAT(trace(), ElementsAre("oneShot Quarter /Radio", "oneShot Half /Radio", "oneShot Quarter /Radio"));
  EXPECT_EQ(events[1].volume, 0.25f);  // the source's volume times the shot's
  EXPECT_EQ(events[0].frame + 1, events[1].frame);
  // Two shots fired in the same frame still get separate voices.
  EXPECT_NE(events[1].voice, events[2].voice);

  // The scene file and the driver reach the same call through the registry.
  const OpInfo* op = gun.type().op("PlayOneShot");
  ASSERT_NE(op, nullptr);
  ValueWriter writer;
  // Arguments arrive as JSON values, so the clip is given by name and the reader has to resolve
  // it.
  op->invoke(gun, {"Long", 1.0}, engine->liveReader(), writer);
  EXPECT_EQ(trace().back(), "oneShot Long /Radio");
  gun.Stop();  // takes the one-shots with it
  EXPECT_EQ(trace().back(), "stop Long /Radio");
  EXPECT_TRUE(mixer->voices().empty());
}

TEST_F(AudioMixer, ClipsAtAPointBelongToNoObject) {
  playClipAtPoint(clip("Quarter"), {1, 2, 3}, 0.75f);
  // A null clip gives a warning and no event, which is why just one event is expected below.
  playClipAtPoint(nullptr, {});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, SoundEvent::AtPoint);
  EXPECT_EQ(toJson(events[0])["kind"], "atPoint");
  EXPECT_EQ(events[0].source, "");
  EXPECT_EQ(events[0].position, (Vec3{1, 2, 3}));
  EXPECT_EQ(events[0].volume, 0.75f);
  EXPECT_EQ(events[0].spatialBlend, 1.0f);
  EXPECT_EQ(mixer->voices().size(), 1u);
  engine->step(0.25);
  EXPECT_TRUE(mixer->voices().empty());
  EXPECT_THAT(warnings, ElementsAre(HasSubstr("no clip")));

  // A new scene ends what still sounds in the old one.
  playClipAtPoint(clip("Long"), {});
  load(kRadio);
  EXPECT_TRUE(mixer->voices().empty());
  // The stop comes from loading the scene. Radio adds nothing, as it does not play on awake.
  EXPECT_THAT(trace(), ElementsAre("atPoint Quarter ", "atPoint Long ", "stop Long "));
  EXPECT_STREQ(kindName(SoundEvent::Play), "play");
  EXPECT_STREQ(kindName(SoundEvent::OneShot), "oneShot");
  EXPECT_STREQ(kindName(SoundEvent::Stop), "stop");
}

TEST_F(AudioMixer, SwitchingOffOrDestroyingTheObjectStopsItsSound) {
  load(R"({"objects":[
    {"name":"Holder","children":[{"name":"Speaker","components":[{"type":"AudioSource","clip":"Long","loop":true}]}]},
    {"name":"Crate","components":[{"type":"AudioSource","clip":"Long"}]}]})");
  auto& speaker = source("/Holder/Speaker");
  speaker.Play();
  speaker.playOneShot(clip("Long"));
  // Two voices end here, the looping one and the one-shot, so the trace holds two stops in a row.
  engine->findByPath("/Holder")->setActive(false);  // the parent goes, the child with it
  EXPECT_FALSE(speaker.isPlaying);
  EXPECT_TRUE(mixer->voices().empty());
  speaker.Play();  // a switched-off source stays quiet
  EXPECT_THAT(warnings, ElementsAre(HasSubstr("/Holder/Speaker cannot play while it is disabled")));

  // Re-enabling does not bring the sound back unless the source plays on awake.
  engine->findByPath("/Holder")->setActive(true);
  EXPECT_FALSE(speaker.isPlaying);
  speaker.playOnAwake = true;
  // Toggling the component is enough to trigger playOnAwake; the object itself stays active.
  speaker.setEnabled(false);
  speaker.setEnabled(true);
  EXPECT_TRUE(speaker.isPlaying);

  auto& crate = source("/Crate");
  crate.Play();
  engine->destroy(crate.object());
  engine->step(0.1);
  // The size is tested first, so that voices()[0] is never read from an empty list. The survivor
  // is the speaker's looping voice.
  EXPECT_TRUE(mixer->voices().size() == 1u && mixer->voices()[0].source.get() == &speaker);
  EXPECT_THAT(trace(), ElementsAre("play Long /Holder/Speaker", "oneShot Long /Holder/Speaker",
                                   "stop Long /Holder/Speaker", "stop Long /Holder/Speaker",
                                   "play Long /Holder/Speaker", "play Long /Crate", "stop Long /Crate"));
}

// Writes each call as a short string into a vector it doesn't own, which must outlive the back
// end. Voice ids are dropped, so the log can't tell voices apart; the test using it plays one at a
// time.
class FakeBackend : public AudioBackend {
 public:
  explicit FakeBackend(std::vector<std::string>& log) : log_(log) {}
  void play(const Voice& v, float gain) override { log_.push_back("play " + v.clip->name + " " + fmt(gain)); }
  void stop(VoiceId) override { log_.push_back("stop"); }
  void setPaused(VoiceId, bool paused) override { log_.push_back(paused ? "pause" : "resume"); }
  void setGain(VoiceId, float gain) override { log_.push_back("gain " + fmt(gain)); }

 private:
  // Rounds gain to a whole percent, so 0.4 reads "40" whatever its last float digits. Changes
  // under half a percent may not show.
  static std::string fmt(float g) { return std::to_string(static_cast<int>(std::lround(g * 100))); }
  std::vector<std::string>& log_;
};

TEST_F(AudioMixer, LoudnessFallsWithDistanceAndReachesTheBackend) {
  struct Case {
    float distance, expected;
  } cases[] = {{0, 1}, {1, 1}, {2, 0.75f}, {3, 0.5f}, {5, 0}, {50, 0}};
  // Full up to the minimum distance, zero from the maximum, a straight line between: at 2 with
  // limits 1 and 5, 1 - (2 - 1) / (5 - 1) = 0.75.
  for (auto c : cases) EXPECT_FLOAT_EQ(distanceAttenuation(c.distance, 1, 5), c.expected) << c.distance;

  load(R"({"objects":[
    {"name":"Ears","position":[0,0,0],"components":[{"type":"AudioListener"}]},
    {"name":"Engine","position":[0,0,3],"components":[
      {"type":"AudioSource","clip":"Long","loop":true,"volume":0.8,"spatialBlend":1,"minDistance":1,"maxDistance":5}]}]})");
  mixer->setBackend(std::make_unique<FakeBackend>(calls));
  auto& hum = source("/Engine");
  // Three units from the listener the attenuation is 0.5, so 0.8 * 0.5 gives "play Long 40". The
  // step after it sends the gain again although nothing changed.
  hum.Play();
  engine->step(0.1);
  hum.spatialBlend = 0.5f;  // half the fall-off: 0.8 * (0.5 + 0.5 * 0.5)
  engine->step(0.1);
  hum.transform().setLocalPosition({0, 0, 10});
  hum.spatialBlend = 1;
  engine->step(0.1);
  // At distance 0 the attenuation is 1, so the zero gain that follows can only come from mute.
  hum.transform().setLocalPosition({0, 0, 0});
  hum.mute = true;
  engine->step(0.1);
  hum.mute = false;
  // With the source unmuted at distance 0, 0.8 * 0.5 gives 40 once more.
  mixer->setMasterVolume(0.5f);
  engine->step(0.1);
  // These three reach the back end at once, with no step between them.
  hum.Pause();
  hum.UnPause();
  hum.Stop();
  EXPECT_THAT(calls, ElementsAre("play Long 40", "gain 40", "gain 60", "gain 0", "gain 0", "gain 40", "pause",
                                 "resume", "stop"));

  // Without a listener, distance makes no difference.
  engine->findByPath("/Ears")->setActive(false);
  hum.transform().setLocalPosition({0, 0, 100});
  hum.Play();
  // Distance 100 lies far past the maximum of 5 and would be silent with a listener. What remains
  // is volume times master volume, 0.8 * 0.5.
  EXPECT_EQ(calls.back(), "play Long 40");
}

}  // namespace
}  // namespace cd
