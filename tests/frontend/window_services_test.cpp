// The window's device services, line reader and sound output, without a window.
#ifdef COMMANDO_HAS_FRONTEND
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <SDL.h>
#include <SDL_mixer.h>

#include "frontend/audio_output.h"
#include "frontend/line_reader.h"
#include "frontend/window_services.h"
#include "platform/audio/audio_clip.h"
#include "platform/services/services.h"

using namespace cd;

namespace {

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Waits for a file that another process writes.
bool appears(const std::filesystem::path& file) {
  // Polls up to 200 times at 10 ms, about two seconds, so a file that never comes gives false
  // instead of a hang.
  for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  return std::filesystem::exists(file);
}

// The function handed out holds a pointer to this clock, so the clock has to outlive whatever
// calls it and must not be moved meanwhile. Setting t moves time by hand, with no real waiting.
struct FakeClock {
  double t = 100;
  std::function<double()> fn() {
    return [this] { return t; };
  }
};

}  // namespace

TEST(WindowServices, ALinkReachesTheOpenerAsOneArgumentWithNoShell) {
  auto dir = std::filesystem::path(::testing::TempDir()) / ("cd-opener-" + std::to_string(::getpid()));
  // An args file left by an earlier run under the same process id would satisfy appears() before
  // the opener had written anything.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Stands in for xdg-open: writes each argument it got on a line of its own.
  auto opener = dir / "fake-open";
  // The script fills args.tmp and then renames it, because the redirection creates its file before
  // the first argument is written. Once args exists it is therefore complete.
  std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (dir / "args").string()
                        << ".tmp\"\nmv \"" << (dir / "args").string() << ".tmp\" \"" << (dir / "args").string() << "\"\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);

  Services services;
  WindowServices window(services);
  window.opener = opener.string();
  // Shell syntax in a link stays text: nothing here may run or split.
  const std::string link = "https://example.test/a;touch${IFS}" + (dir / "pwned").string() + "&b=`id`|$(id)";
  ASSERT_TRUE(services.openUrl(link));
  ASSERT_TRUE(appears(dir / "args"));
  // With one argument per output line, a link split in two would add a line break and fail this
  // comparison.
  EXPECT_EQ(slurp(dir / "args"), link + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

  EXPECT_FALSE(services.openUrl("file:///etc/passwd"));  // refused before it reaches us
  // Finished openers are collected in reap(), so the test calls it itself, for about a second at
  // most.
  for (int i = 0; i < 100 && window.openersRunning() > 0; ++i) {
    window.reap();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(window.openersRunning(), 0u) << "a finished opener is collected, not left a zombie";

  window.opener = (dir / "no-such-program").string();
  EXPECT_TRUE(services.openUrl("https://example.test/"));  // logged, not fatal
  // Checked without a reap() first: an opener that could not start must not stay in the count.
  EXPECT_EQ(window.openersRunning(), 0u);
  std::filesystem::remove_all(dir);
}

TEST(WindowServices, VibrationShakesBrieflyAndTheBackendsGoWithTheWindow) {
  Services services;
  FakeClock clock;
  {
    WindowServices window(services, clock.fn());
    EXPECT_EQ(window.shakeOffset().x, 0);
    services.vibrate();
    float most = 0;
    // Samples the shake at 5 ms, 15 ms, 25 ms and so on after the clock reading of 100 at which it
    // began, stopping short of its end.
    for (double dt = 0.005; dt < WindowServices::kShakeSeconds; dt += 0.01) {
      clock.t = 100 + dt;
      Vec2 o = window.shakeOffset();
      most = std::max({most, std::abs(o.x), std::abs(o.y)});
      EXPECT_LE(std::abs(o.x), WindowServices::kShakePixels);
    }
    EXPECT_GE(most, 4) << "a shake one can see";
    // The end itself is already outside the shake: at exactly 100 + kShakeSeconds the offset is
    // zero again.
    clock.t = 100 + WindowServices::kShakeSeconds;
    EXPECT_EQ(window.shakeOffset().x, 0);
    EXPECT_EQ(window.shakeOffset().y, 0);
  }
  EXPECT_FALSE(services.vibrateBackend);
  EXPECT_FALSE(services.urlBackend);
  EXPECT_FALSE(services.shareBackend);
  services.vibrate();  // no window: recorded only
  EXPECT_EQ(services.vibrationCount(), 2);
}

TEST(LineReader, QueuesWholeLinesAndEndsWithTheInput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  LineReader reader(fds[0]);
  // Polls for about a second, since lines arrive some time after the write. The marker text it
  // falls back on makes a missing line fail the comparison, and differs from an empty line.
  auto next = [&] {
    for (int i = 0; i < 200; ++i) {
      if (auto line = reader.next()) return *line;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::string("<nothing>");
  };
  auto put = [&](const std::string& s) { ASSERT_EQ(write(fds[1], s.data(), s.size()), ssize_t(s.size())); };
  put("{\"do\":\"st");
  // The pause gives the reader time to take in the half line; without it the next check could pass
  // merely because nothing had been read yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  EXPECT_FALSE(reader.next()) << "half a line waits for the rest";
  // Completes the first line, whose \r must go along with the \n, then adds two more, an empty one
  // and an unended one.
  put("art\"}\r\none\ntwo\n\nlast");
  EXPECT_EQ(next(), "{\"do\":\"start\"}");
  EXPECT_EQ(next(), "one");
  EXPECT_EQ(next(), "two");
  EXPECT_EQ(next(), "");
  EXPECT_FALSE(reader.finished());
  // Closing the write end is the end of input, which releases the unended "last".
  close(fds[1]);
  EXPECT_EQ(next(), "last") << "the last line needs no line break";
  for (int i = 0; i < 100 && !reader.finished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(reader.finished());
  close(fds[0]);
}

TEST(LineReader, StopsPromptlyWhileNoInputComes) {
  int fds[2];
  // The write end stays open, so the reader sees neither data nor end of input and its destructor
  // has to return regardless.
  ASSERT_EQ(pipe(fds), 0);
  auto start = std::chrono::steady_clock::now();
  { LineReader reader(fds[0]); }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  close(fds[0]);
  close(fds[1]);
}

// SDL's dummy device takes the sound and throws it away, so the channels run as on a real one.
struct SoundOutput : ::testing::Test {
  std::unique_ptr<SdlAudioOutput> out;
  std::unique_ptr<AudioClip> beep = AudioClip::fromSamples("beep", 22050, std::vector<float>(22050, 0.25f));
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL's clock starts again from nothing, as in a process that opens sound straight away.
    SDL_Quit();
    std::string error;
    out = SdlAudioOutput::open(error);
    ASSERT_TRUE(out) << error;
  }
  void TearDown() override {
    // Voices carry a bare pointer to beep, and members are destroyed in reverse order, beep before
    // out. Closing the output here keeps the clip alive for as long as it may be playing.
    out.reset();
    unsetenv("SDL_AUDIODRIVER");
  }
  Voice voice(VoiceId id, bool loop = false) {
    Voice v;
    v.id = id;
    v.clip = beep.get();
    v.loop = loop;
    return v;
  }
};

TEST_F(SoundOutput, VoicesOverlapOnChannelsOfTheirOwn) {
  out->play(voice(1, true), 0.5f);  // the music
  // Ids 2 to 41 make 40 shots, 41 voices with the music. The clip is short and the shots don't
  // loop, so the counts below rely on none having run out.
  for (VoiceId id = 2; id < 42; ++id) out->play(voice(id), 1);  // more shots than the first channels
  EXPECT_EQ(out->channelsPlaying(), 41);
  EXPECT_EQ(out->clipsLoaded(), 1u) << "a clip is decoded once";
  int music = out->channelOf(1);
  ASSERT_GE(music, 0);
  EXPECT_NE(out->channelOf(2), music);
  // A volume of -1 only reads the current one. Gain scales to MIX_MAX_VOLUME, which is 128: 0.5
  // gives 64, and 0.25 below gives 32.
  EXPECT_EQ(Mix_Volume(music, -1), MIX_MAX_VOLUME / 2);

  out->setGain(1, 0.25f);
  EXPECT_EQ(Mix_Volume(music, -1), 32);
  out->setGain(1, 7);  // gains past 1 are clipped
  EXPECT_EQ(Mix_Volume(music, -1), MIX_MAX_VOLUME);
  out->setPaused(1, true);
  EXPECT_TRUE(Mix_Paused(music));
  out->setPaused(1, false);
  out->stop(1);
  EXPECT_EQ(out->channelOf(1), -1);
  EXPECT_EQ(out->channelsPlaying(), 40);
  out->stop(1);  // twice, or a voice never played, is harmless
  out->stop(999);
}

TEST(SoundOutputDevice, NoDeviceMeansNoOutputAndAReason) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string error;
  auto out = SdlAudioOutput::open(error);
  // Unset before the checks, so that later tests don't inherit the bad driver name.
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(out);
  EXPECT_FALSE(error.empty());
}
#endif
