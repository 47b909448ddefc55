// Random and hostile bytes through the readers: every outcome must be a
// result, a numbered error or a failed file operation, never a read outside
// a buffer (the sanitizer build runs these too).
#include <gtest/gtest.h>

#include <random>

#include "archive/PictureCode.h"
#include "archive/PictureIndex.h"
#include "base/Failures.h"
#include "bitmap/GamePalettes.h"
#include "frontend/ExtractPicture.h"
#include "support/TestFiles.h"

namespace {

Bytes RandomBytes(std::mt19937& random, std::size_t size, unsigned highShare) {
  Bytes bytes(size);
  // Many 254 and 255 bytes make skips and end markers common.
  for (auto& byte : bytes) byte = random() % 100 < highShare ? static_cast<std::uint8_t>(254 + random() % 2) : static_cast<std::uint8_t>(random());
  return bytes;
}

TEST(RandomInput, WalksStayWithinTheirBytes) {
  std::mt19937 random(2024);
  for (int round = 0; round < 2000; ++round) {
    const Bytes code = RandomBytes(random, random() % 300, random() % 60);
    Canvas canvas;
    const PictureExtent extent = DecodePicture(code, canvas);
    ASSERT_LE(extent.PixelEnd, extent.End);
    ASSERT_LE(extent.End, 255u * 32 + 255u * code.size());
  }
}

TEST(RandomInput, WholeSetsExportOrFailCleanly) {
  std::mt19937 random(77);
  TempFolder folder;
  for (int round = 0; round < 150; ++round) {
    const Bytes pck = RandomBytes(random, random() % 3000, random() % 40);
    Bytes tab = RandomBytes(random, random() % 40, 0);
    if (round % 3 == 0) {
      // Plausible ascending offsets, now and then past the end.
      tab.clear();
      std::uint32_t offset = 0;
      for (int k = 0; k < 8; ++k) {
        AppendLittle(tab, offset, 2);
        offset += random() % 600;
      }
    }
    WriteFileBytes(folder / "SET.pck", pck);
    WriteFileBytes(folder / "SET.tab", tab);
    const SpriteFiles files = SpriteFilesOf(folder / "SET");
    const PictureIndex index = LoadIndex(files, pck.size());
    FileHandle pckFile = OpenForReading(files.Pck);
    ASSERT_GE(index.Count, 1u);
    ASSERT_EQ(index.Offsets.size(), index.Count + 2u);
    ExportWriter writer = MakeExportWriter(PictureFormat::Bmp, GameColours(Game::Xcom1));
    for (std::uint32_t n = 1; n <= index.Count; ++n) {
      try {
        ExtractPicture(pckFile, index, writer, n, folder / "OUT.bmp");
        const Bytes bmp = ReadFileBytes(folder / "OUT.bmp");
        ASSERT_GE(bmp.size(), 1078u + 32);
        ASSERT_LE(bmp.size(), 1078u + 32 * 62);
        ASSERT_EQ((bmp.size() - 1078) % 32, 0u);
      } catch (const NumberedError& error) {
        ASSERT_EQ(error.Number, ErrorNumber::PictureDamaged);
      } catch (const FileError& error) {
        ASSERT_EQ(error.Code, ShortReadCode);
      }
    }
  }
}

}  // namespace
