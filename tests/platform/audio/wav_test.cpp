/*
 * Checks WAV decoding and audio asset lookup against files built in memory or in a temporary
 * folder. The helpers assemble a file from the inside out: fmtChunk and dataChunk each return one
 * chunk with its header, and riff wraps the chunks it is given in the order it is given them. A
 * test damages a file by changing one Fmt field, the claimed data size or the chunk order, then
 * looks for a part of the error text that decodeWav fills in. The last test goes through AssetDB,
 * where the error must also name the file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio_clip.h"
#include "platform/audio/wav.h"
#include "platform/engine/assets.h"

namespace cd {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Writes the low bytes of v, least significant first, as RIFF numbers are stored: put(b, 8000, 4)
// appends 40 1F 00 00.
void put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void tag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

struct Fmt {
  uint16_t format = 1, channels = 1, bits = 16;
  uint32_t rate = 8000;
  uint32_t size = 16;
  int blockAlign = -1;  // -1: the right one
};

// Builds a chunk that agrees with itself unless the caller overrides a field, so a test case
// carries only the damage it sets.
std::vector<uint8_t> fmtChunk(const Fmt& f) {
  std::vector<uint8_t> b;
  tag(b, "fmt ");
  put(b, f.size, 4);
  put(b, f.format, 2);
  put(b, f.channels, 2);
  put(b, f.rate, 4);
  // Bytes per frame: 1 channel of 16 bits gives 2, stereo gives 4. The byte rate below follows
  // from it, so an overridden align changes both.
  uint32_t align = f.blockAlign >= 0 ? static_cast<uint32_t>(f.blockAlign) : f.channels * f.bits / 8u;
  put(b, f.rate * align, 4);
  put(b, align, 2);
  put(b, f.bits, 2);
  // Pads only beyond 16, so a size of 8 still writes all 16 bytes of fields; just the claimed size
  // is short.
  for (uint32_t i = 16; i < f.size; ++i) b.push_back(0);
  return b;
}

// A negative claimed writes the true byte count. It is 64 bits wide so that a claim such as
// 0xFFFFFFF0 stays positive and is written as given.
std::vector<uint8_t> dataChunk(const std::vector<int16_t>& samples, int64_t claimed = -1) {
  std::vector<uint8_t> b;
  tag(b, "data");
  put(b, claimed >= 0 ? static_cast<uint32_t>(claimed) : static_cast<uint32_t>(samples.size() * 2), 4);
  for (int16_t s : samples) put(b, static_cast<uint16_t>(s), 2);
  return b;
}

std::vector<uint8_t> riff(std::initializer_list<std::vector<uint8_t>> chunks) {
  std::vector<uint8_t> b;
  tag(b, "RIFF");
  // The RIFF size counts what follows the size field, so it starts at 4 for the WAVE tag.
  size_t size = 4;
  for (auto& c : chunks) size += c.size();
  put(b, static_cast<uint32_t>(size), 4);
  tag(b, "WAVE");
  for (auto& c : chunks) b.insert(b.end(), c.begin(), c.end());
  return b;
}

TEST(AudioWav, RoundTripAndStereoMixdown) {
  std::vector<float> ramp;
  for (int i = 0; i < 1000; ++i) ramp.push_back(std::sin(i * 0.05f) * 0.8f);
  auto clip = AudioClip::fromSamples("ramp", 11025, ramp);
  std::string error;
  auto back = decodeWav(encodeWav(*clip), error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->sampleRate, 11025);
  ASSERT_EQ(back->samples.size(), ramp.size());
  // The tolerance is a little over one 16-bit step (1/32768), the precision lost by storing floats
  // as 16-bit samples.
  for (size_t i = 0; i < ramp.size(); ++i) ASSERT_NEAR(back->samples[i], ramp[i], 1.0 / 32000) << i;

  // Stereo frames average to mono; unknown chunks (odd-sized, padded) are skipped.
  std::vector<uint8_t> list;
  tag(list, "LIST");
  // The claimed size is 3 but four bytes follow: the last is the pad that brings the next chunk to
  // an even offset. A reader that ignored it would look for the data chunk one byte early.
  put(list, 3, 4);
  list.insert(list.end(), {'a', 'b', 'c', 0});
  Fmt stereo;
  stereo.channels = 2;
  auto bytes = riff({fmtChunk(stereo), list, dataChunk({16384, 0, -32768, -32768, 100, 300})});
  back = decodeWav(bytes, error);
  ASSERT_NE(back, nullptr) << error;
  // Each pair is one frame: (16384 + 0) / 2 = 8192, and 8192 / 32768 = 0.25.
  EXPECT_EQ(back->samples, (std::vector<float>{0.25f, -1.0f, 200 / 32768.0f}));
  EXPECT_NEAR(back->length(), 3 / 8000.0, 1e-9);
}

TEST(AudioWav, DamagedFilesAreErrorsNotCrashes) {
  Fmt eightBit;
  eightBit.bits = 8;
  Fmt surround;
  surround.channels = 6;
  Fmt shortFmt;
  shortFmt.size = 8;
  Fmt badAlign;
  badAlign.blockAlign = 3;
  Fmt adpcm;
  adpcm.format = 2;
  Fmt slow;
  slow.rate = 10;
  std::vector<uint8_t> header = riff({fmtChunk({}), dataChunk({1, 2, 3})});
  // Three samples take 6 bytes; dropping the last 3 leaves a header that claims more than is
  // there.
  std::vector<uint8_t> cut(header.begin(), header.end() - 3);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"empty", {}, "not a RIFF/WAVE file"},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE file"},
      {"no chunks", riff({}), "no format chunk"},
      {"no data", riff({fmtChunk({})}), "no data chunk"},
      {"data first", riff({dataChunk({1}), fmtChunk({})}), "before the format chunk"},
      {"truncated data", cut, "claims 6 bytes but only 3 remain"},
      {"huge data size", riff({fmtChunk({}), dataChunk({1}, 0xFFFFFFF0)}), "claims 4294967280 bytes"},
      {"short format", riff({fmtChunk(shortFmt), dataChunk({1})}), "less than the 16"},
      {"8-bit", riff({fmtChunk(eightBit), dataChunk({1})}), "8-bit samples; only 16-bit PCM"},
      {"6 channels", riff({fmtChunk(surround), dataChunk({1})}), "6 channels"},
      {"compressed", riff({fmtChunk(adpcm), dataChunk({1})}), "format 2 is not PCM"},
      {"block align", riff({fmtChunk(badAlign), dataChunk({1})}), "block align 3"},
      {"sample rate", riff({fmtChunk(slow), dataChunk({1})}), "sample rate 10 Hz"},
      {"empty data", riff({fmtChunk({}), dataChunk({})}), "holds no samples"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(decodeWav(c.bytes, error), nullptr) << c.what;
    EXPECT_THAT(error, HasSubstr(c.message)) << c.what;
  }
}

TEST(AudioWav, AssetErrorsNameTheFile) {
  fs::path root = fs::temp_directory_path() / ("audio_assets_" + std::to_string(::getpid()));
  fs::create_directories(root / "audio");
  auto write = [&](const char* name, const std::string& text) { std::ofstream(root / "audio" / name) << text; };
  // The explicit length of 20 keeps the zero bytes, at which a plain C string would end. The last
  // four bytes are the size of the junk chunk, 65535, with nothing behind it.
  write("Broken.wav", std::string("RIFF....WAVEjunk\xff\xff\0\0", 20));
  write("Typo.json", R"({"length": 1, "layers": [{"wave": "sine", "freq": 1, "volum": 1}]})");
  write("NotJson.json", "{length: 1");
  auto clip = AudioClip::silent("Beep", 0.25, 8000);
  std::ofstream(root / "audio" / "Beep.wav", std::ios::binary).write(
      reinterpret_cast<const char*>(encodeWav(*clip).data()), static_cast<std::streamsize>(encodeWav(*clip).size()));

  AssetDB db(root);
  std::string error;
  auto* beep = dynamic_cast<AudioClip*>(db.find("audio", "Beep", error));
  ASSERT_NE(beep, nullptr) << error;
  EXPECT_EQ(beep->name, "Beep");
  EXPECT_DOUBLE_EQ(beep->length(), 0.25);
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {{"Broken", "Broken.wav: chunk \"junk\" claims"},
               {"Typo", "Typo.json: layers[0].volum: unknown key"},
               {"NotJson", "NotJson.json: not valid JSON"}};
  for (const auto& c : cases) {
    // Cleared so that a message left by the previous case cannot satisfy this one.
    error.clear();
    EXPECT_EQ(db.find("audio", c.name, error), nullptr) << c.name;
    EXPECT_THAT(error, HasSubstr(c.message));
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace cd
