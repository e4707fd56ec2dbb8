/*
 * Checks that a good PNG decodes to RGBA and that damaged or oversized ones are refused with a
 * message naming the fault. The bad inputs are made from one small valid picture by patching,
 * cutting or splicing its bytes, so each case departs from a file that would decode.
 */
#include "platform/ui/picture_decode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "platform/net/net_fixture.h"

namespace {

using cd::DecodedPicture;
using cd::PictureLimits;

// The view borrows the string's bytes, so the string must outlive it.
std::span<const uint8_t> span(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Writes the highest byte first, the order PNG uses for its numbers.
void put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(v >> (24 - 8 * i));
}
// The header chunk given a new size, its CRC made right again, so that only the size is wrong.
std::string withSize(std::string png, uint32_t width, uint32_t height) {
  // Width is at byte 16 and height at 20, after the 8-byte signature and the chunk's length and
  // type. The CRC at 29 covers the 4 type bytes and 13 data bytes, hence 17 from byte 12.
  put32(png, 16, width);
  put32(png, 20, height);
  put32(png, 29, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));
  return png;
}
// Where the first IDAT chunk starts.
size_t firstData(const std::string& png) { return png.find("IDAT") - 4; }

TEST(PictureDecode, AGoodPictureDecodesToRgba) {
  std::string png = cd::testing::makePng(5, 3, 200);
  DecodedPicture out;
  std::string error;
  ASSERT_TRUE(cd::decodePng(span(png), {}, out, error)) << error;
  EXPECT_EQ(out.width, 5);
  EXPECT_EQ(out.height, 3);
  ASSERT_EQ(out.pixels.size(), 5u * 3 * 4);
  EXPECT_EQ(out.pixels[0], 200);
  // The last byte is the alpha of the last pixel, fully opaque.
  EXPECT_EQ(out.pixels[out.pixels.size() - 1], 255);
}

// Every hostile picture is refused before any pixel memory is taken, with what is wrong and the
// byte where it is.
TEST(PictureDecode, HostilePicturesAreRefusedSayingWhatAndWhere) {
  const std::string good = cd::testing::makePng(8, 8);
  const size_t data = firstData(good);
  std::string badCrc = good;
  // Eight bytes in, past length and type, is the first data byte; the stored CRC stays as it was
  // and no longer matches.
  badCrc[data + 8] = char(badCrc[data + 8] ^ 0x55);
  std::string hugeChunk = good;
  put32(hugeChunk, data, 0x7ffffff0u);
  std::string secondHeader = good;
  // 25 bytes from byte 8 are the whole header chunk: 4 length, 4 type, 13 data, 4 CRC. Inserted
  // here, the copy starts at the offset the message must name.
  secondHeader.insert(data, good.substr(8, 25));
  // The last 12 bytes are the empty IEND chunk, joined straight to the header.
  std::string noData = good.substr(0, data) + good.substr(good.size() - 12);
  PictureLimits small;
  // The picture needs 8 * 8 * 4 = 256 bytes, so a limit of 255 is one too few.
  small.maxPixelBytes = 8 * 8 * 4 - 1;
  PictureLimits tinyChunks;
  tinyChunks.maxChunkBytes = 4;
  PictureLimits tinyFile;
  tinyFile.maxBytes = good.size() - 1;
  struct Case {
    const char* what;
    std::string bytes;
    PictureLimits limits;
    std::string expected;
  };
  const Case cases[] = {
      {"nothing at all", "", {}, "the PNG signature is missing"},
      {"not a picture", "<html>gone</html>", {}, "the PNG signature is missing"},
      {"cut inside the header", good.substr(0, 20), {}, "cut short: chunk IHDR at byte 8"},
      {"cut inside the pixel data", good.substr(0, data + 20), {},
       "cut short: chunk IDAT at byte " + std::to_string(data)},
      {"cut before the end chunk", good.substr(0, good.size() - 12), {}, "before its IEND chunk"},
      {"zero width", withSize(good, 0, 8), {}, "size of 0x8"},
      {"wider than allowed", withSize(good, 5000, 8), {}, "5000x8 pixels; at most 4096 a side"},
      {"taller than the limit", withSize(good, 8, 1u << 31), {}, "at most 4096 a side"},
      {"more pixels than allowed", good, small, "bytes of pixels accepted"},
      {"a chunk claims 2 GB", hugeChunk, {}, "chunk IDAT at byte " + std::to_string(data) + " claims"},
      {"a chunk over the limit", good, tinyChunks, "chunk IHDR at byte 8 claims 13 bytes"},
      {"damaged pixel data", badCrc, {}, "the CRC of chunk IDAT at byte " + std::to_string(data)},
      {"a second header", secondHeader, {}, "a second IHDR header, chunk IHDR at byte " + std::to_string(data)},
      {"no pixel data", noData, {}, "no pixel data"},
      {"a file over the limit", good, tinyFile, "more than the " + std::to_string(good.size() - 1) + " allowed"},
  };
  for (const Case& c : cases) {
    DecodedPicture out;
    std::string error;
    EXPECT_FALSE(cd::decodePng(span(c.bytes), c.limits, out, error)) << c.what;
    // Only a fragment of the message has to match; the full text is printed on failure.
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(out.pixels.empty()) << c.what;
  }
}

}  // namespace
