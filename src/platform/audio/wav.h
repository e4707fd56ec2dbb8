#pragma once
// 16-bit PCM wave files. Decoding checks every size in the header against the bytes present, so
// a truncated or doctored file is an error, never a read past the end. Stereo is mixed to mono.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace cd {

class AudioClip;

// On failure returns null and says what is wrong (the caller adds the file name).
std::unique_ptr<AudioClip> decodeWav(std::span<const uint8_t> bytes, std::string& error);
// A mono 16-bit file of the clip, for back ends that take sounds as files in memory.
std::vector<uint8_t> encodeWav(const AudioClip& clip);

}  // namespace cd
