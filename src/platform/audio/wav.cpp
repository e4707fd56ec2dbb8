/*
 * Converts between the bytes of a wave file and an AudioClip. decodeWav walks the chunks in order,
 * takes the layout from the format chunk and returns as soon as it has decoded the data chunk, so
 * the format must come first. encodeWav writes the opposite way, with a fixed 44-byte header. The
 * small helpers assemble little-endian values byte by byte, independent of the host's byte order
 * and alignment.
 */
#include "platform/audio/wav.h"

#include <cstring>

#include "platform/audio/audio_clip.h"

namespace cd {

namespace {

// The top byte is widened to unsigned before its shift, since 128 or more shifted by 24 would not
// fit in an int.
uint32_t u32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

std::unique_ptr<AudioClip> decodeWav(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  bool haveFormat = false;
  uint16_t channels = 0, bits = 0;
  uint32_t rate = 0;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    uint32_t size = u32(chunk + 4);
    size_t body = pos + 8;
    std::string id(reinterpret_cast<const char*>(chunk), 4);
    // The id is quoted in error messages, so unprintable bytes become question marks.
    for (char& ch : id)
      if (ch < 32 || ch > 126) ch = '?';
    // The loop condition guarantees body is within the file, so this subtraction cannot wrap.
    // Comparing with what remains also avoids a sum that could overflow.
    if (size > bytes.size() - body) {
      error = "chunk \"" + id + "\" claims " + std::to_string(size) + " bytes but only " +
              std::to_string(bytes.size() - body) + " remain (truncated or damaged file)";
      return nullptr;
    }
    if (id == "fmt ") {
      if (size < 16) {
        error = "the format chunk is " + std::to_string(size) + " bytes, less than the 16 it needs";
        return nullptr;
      }
      const uint8_t* f = bytes.data() + body;
      uint16_t format = u16(f);
      channels = u16(f + 2);
      rate = u32(f + 4);
      uint16_t blockAlign = u16(f + 12);
      bits = u16(f + 14);
      // The extensible layout keeps the real format code at offset 24, and is read only if the
      // chunk has the full 40 bytes.
      if (format == kFormatExtensible && size >= 40) format = u16(f + 24);  // the sub-format's first field
      if (format != kFormatPcm) {
        error = "format " + std::to_string(format) + " is not PCM; only 16-bit PCM is supported";
        return nullptr;
      }
      if (bits != 16) {
        error = std::to_string(bits) + "-bit samples; only 16-bit PCM is supported";
        return nullptr;
      }
      if (channels != 1 && channels != 2) {
        error = std::to_string(channels) + " channels; only mono and stereo are supported";
        return nullptr;
      }
      if (rate < 1000 || rate > 192000) {
        error = "sample rate " + std::to_string(rate) + " Hz is out of range";
        return nullptr;
      }
      // The sample loop steps by channels * 2 bytes, so a file that declares another spacing would
      // be read wrongly.
      if (blockAlign != channels * 2) {
        error = "block align " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) +
                " channel(s) of 16 bits";
        return nullptr;
      }
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) {
        error = "the data chunk comes before the format chunk";
        return nullptr;
      }
      size_t frame = channels * 2u;
      // Division drops an incomplete last frame: 10 bytes of stereo make 2 frames, and 2 bytes are
      // ignored.
      size_t frames = size / frame;
      if (frames == 0) {
        error = "the data chunk holds no samples";
        return nullptr;
      }
      auto clip = std::make_unique<AudioClip>();
      clip->sampleRate = static_cast<int>(rate);
      clip->samples.resize(frames);
      const uint8_t* d = bytes.data() + body;
      for (size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (size_t ch = 0; ch < channels; ++ch)
          sum += static_cast<float>(static_cast<int16_t>(u16(d + i * frame + ch * 2))) / 32768.0f;
        // Averaging keeps the mix within -1..1: stereo samples 16384 and 0 become 0.5 and 0, and
        // the result is 0.25.
        clip->samples[i] = sum / static_cast<float>(channels);
      }
      return clip;
    }
    pos = body + size + (size & 1u);  // chunks are padded to even sizes
  }
  error = haveFormat ? "no data chunk" : "no format chunk";
  return nullptr;
}

std::vector<uint8_t> encodeWav(const AudioClip& clip) {
  auto pcm = clip.toInt16();
  auto dataBytes = static_cast<uint32_t>(pcm.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size excludes its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk and
  // 8 for the data chunk's header make 36.
  put32(out, 36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(out, 16);
  put16(out, kFormatPcm);
  put16(out, 1);
  put32(out, static_cast<uint32_t>(clip.sampleRate));
  // Bytes per second: one channel of two bytes per sample. It must agree with the block align of 2
  // below.
  put32(out, static_cast<uint32_t>(clip.sampleRate) * 2);
  put16(out, 2);
  put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(out, dataBytes);
  for (int16_t s : pcm) put16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace cd
