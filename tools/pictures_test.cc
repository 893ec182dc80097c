// Checks the committed pictures of the topologies (assets/zapojeni.bmp and
// assets/zapojeni.png, made by tools/make_pictures): the page refers to the BMP, so it
// must be the plain kind every browser shows (24 bits per pixel, no compression, the
// 40-byte header, sizes that agree with the file), the PNG must show the same picture
// size, and the picture must be a black-on-white drawing rather than blank or coloured.
// The header check is tried on broken copies of the real file too, so that a picture
// written by another converter setting is caught.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int NarrowestPicture = 300;
constexpr int WidestPicture = 400;
constexpr std::size_t BmpHeadersSize = 14 + 40;

Bytes ReadAsset(const std::string& name) {
  std::ifstream in(std::string(KOMBINACE_ASSETS_DIR) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t LittleEndian(const Bytes& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
  return value;
}

std::uint32_t BigEndian32(const Bytes& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | bytes[at + i];
  return value;
}

void PutLittleEndian(Bytes& bytes, std::size_t at, int count, std::uint32_t value) {
  for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct PictureSize {
  int Width;
  int Height;  // positive: the rows stand bottom-up, as every reader expects
};

PictureSize BmpSize(const Bytes& bmp) {
  return {static_cast<std::int32_t>(LittleEndian(bmp, 18, 4)),
          static_cast<std::int32_t>(LittleEndian(bmp, 22, 4))};
}

std::size_t BmpRowStride(int width) { return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4; }

// Every way in which the bytes are not a BMP that browsers show at the size we mean;
// empty for a sound file.
std::vector<std::string> FaultsOfBmp(const Bytes& bmp) {
  if (bmp.size() < BmpHeadersSize) return {"shorter than its headers"};
  std::vector<std::string> faults;
  if (bmp[0] != 'B' || bmp[1] != 'M') faults.push_back("signature");
  if (LittleEndian(bmp, 2, 4) != bmp.size()) faults.push_back("file size field");
  if (LittleEndian(bmp, 10, 4) != BmpHeadersSize) faults.push_back("pixel offset");
  if (LittleEndian(bmp, 14, 4) != 40) faults.push_back("info header size");
  if (LittleEndian(bmp, 26, 2) != 1) faults.push_back("planes");
  if (LittleEndian(bmp, 28, 2) != 24) faults.push_back("bits per pixel");
  if (LittleEndian(bmp, 30, 4) != 0) faults.push_back("compression");
  const PictureSize size = BmpSize(bmp);
  if (size.Width < NarrowestPicture || size.Width > WidestPicture) faults.push_back("width");
  if (size.Height <= 0) faults.push_back("height");
  if (!faults.empty()) return faults;
  const std::size_t pixelBytes = BmpRowStride(size.Width) * static_cast<std::size_t>(size.Height);
  const std::uint32_t imageSizeField = LittleEndian(bmp, 34, 4);
  if (imageSizeField != 0 && imageSizeField != pixelBytes) faults.push_back("image size field");
  if (BmpHeadersSize + pixelBytes != bmp.size()) faults.push_back("pixel data length");
  return faults;
}

bool HasFault(const std::vector<std::string>& faults, const std::string& fault) {
  for (const std::string& f : faults)
    if (f == fault) return true;
  return false;
}

TEST(Pictures, CommittedBmpIsPlain24BitUncompressed) {
  const Bytes bmp = ReadAsset("zapojeni.bmp");
  ASSERT_FALSE(bmp.empty()) << "assets/zapojeni.bmp is missing: run tools/make_pictures";
  EXPECT_EQ(FaultsOfBmp(bmp), std::vector<std::string>{});
}

// Each row breaks one field of the real file the way a different converter setting
// would (or a cut copy), and names the fault that must be found.
TEST(Pictures, BrokenBmpHeadersAreCaught) {
  const Bytes sound = ReadAsset("zapojeni.bmp");
  ASSERT_GE(sound.size(), BmpHeadersSize);
  struct Breakage {
    const char* What;
    std::size_t At;
    int Count;
    std::uint32_t Value;
    const char* Fault;
  };
  const Breakage breakages[] = {
      {"OS/2 signature", 0, 2, 'B' | ('A' << 8), "signature"},
      {"size field one short", 2, 4, static_cast<std::uint32_t>(sound.size() - 1),
       "file size field"},
      {"gap before pixels", 10, 4, 58, "pixel offset"},
      {"version 5 header", 14, 4, 124, "info header size"},
      {"two planes", 26, 2, 2, "planes"},
      {"32-bit pixels", 28, 2, 32, "bits per pixel"},
      {"16-bit pixels", 28, 2, 16, "bits per pixel"},
      {"run-length coded", 30, 4, 1, "compression"},
      {"bit fields", 30, 4, 3, "compression"},
      {"too wide", 18, 4, WidestPicture + 1, "width"},
      {"too narrow", 18, 4, NarrowestPicture - 1, "width"},
      {"no rows", 22, 4, 0, "height"},
      {"top-down rows", 22, 4, static_cast<std::uint32_t>(-BmpSize(sound).Height), "height"},
      {"image size field wrong", 34, 4, 12345, "image size field"},
  };
  for (const Breakage& breakage : breakages) {
    SCOPED_TRACE(breakage.What);
    Bytes broken = sound;
    PutLittleEndian(broken, breakage.At, breakage.Count, breakage.Value);
    EXPECT_TRUE(HasFault(FaultsOfBmp(broken), breakage.Fault));
  }
}

TEST(Pictures, CutOrPaddedBmpIsCaught) {
  const Bytes sound = ReadAsset("zapojeni.bmp");
  ASSERT_GE(sound.size(), BmpHeadersSize);
  Bytes cut(sound.begin(), sound.end() - 1);
  PutLittleEndian(cut, 2, 4, static_cast<std::uint32_t>(cut.size()));
  EXPECT_TRUE(HasFault(FaultsOfBmp(cut), "pixel data length"));
  Bytes padded = sound;
  padded.push_back(0);
  EXPECT_TRUE(HasFault(FaultsOfBmp(padded), "file size field"));
  EXPECT_TRUE(
      HasFault(FaultsOfBmp(Bytes(sound.begin(), sound.begin() + 20)), "shorter than its headers"));
}

// The PNG the notes name shows the same picture at the same size.
TEST(Pictures, PngHasTheBmpsSize) {
  const Bytes png = ReadAsset("zapojeni.png");
  const Bytes bmp = ReadAsset("zapojeni.bmp");
  ASSERT_GE(png.size(), 33u) << "assets/zapojeni.png is missing: run tools/make_pictures";
  ASSERT_GE(bmp.size(), BmpHeadersSize);
  const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), signature);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  const PictureSize size = BmpSize(bmp);
  EXPECT_EQ(BigEndian32(png, 16), static_cast<std::uint32_t>(size.Width));
  EXPECT_EQ(BigEndian32(png, 20), static_cast<std::uint32_t>(size.Height));
}

// Black on white: every pixel is a grey (the anti-aliased edges included), most are
// white, and there are enough dark ones to be a drawing.
TEST(Pictures, BmpIsBlackLinesOnWhite) {
  const Bytes bmp = ReadAsset("zapojeni.bmp");
  ASSERT_TRUE(FaultsOfBmp(bmp).empty());
  const PictureSize size = BmpSize(bmp);
  const std::size_t stride = BmpRowStride(size.Width);
  std::size_t coloured = 0, white = 0, dark = 0;
  for (int row = 0; row < size.Height; ++row) {
    for (int column = 0; column < size.Width; ++column) {
      const std::size_t at = BmpHeadersSize + row * stride + column * 3;
      const int blue = bmp[at], green = bmp[at + 1], red = bmp[at + 2];
      if (blue != green || green != red) ++coloured;
      if (red == 255) ++white;
      if (red < 128) ++dark;
    }
  }
  const std::size_t all = static_cast<std::size_t>(size.Width) * size.Height;
  EXPECT_EQ(coloured, 0u);
  EXPECT_GT(white, all * 3 / 4);
  EXPECT_GT(dark, all / 50);
}

}  // namespace
