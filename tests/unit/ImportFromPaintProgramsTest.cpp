// Pictures written by real paint programs, made at run time from an exported
// file: every pixel must come back as the game index of its colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "base/LittleEndian.h"
#include "bitmap/BmpFile.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/ImportPicture.h"
#include "support/BmpBuilder.h"
#include "support/TestFiles.h"

namespace {

constexpr int Rows = 40;
constexpr int EditColumn = 5;
constexpr int EditRow = 3;
constexpr int EditIndex = 200;

bool Succeeds(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::optional<std::string> PythonWithPillow() {
  for (const char* python : {"python3", "/usr/bin/python3"})
    if (Succeeds(std::string(python) + " -c 'import PIL'")) return python;
  return std::nullopt;
}

// More than 16 colours, so that no program stores fewer than 8 bits per
// pixel; all of them stand at one game index only, plus transparency.
Canvas SourcePicture() {
  std::vector<std::uint8_t> colours;
  for (int g = 16; g < 30; ++g) colours.push_back(static_cast<std::uint8_t>(g));
  for (int g = 64; g < 76; ++g) colours.push_back(static_cast<std::uint8_t>(g));
  for (int g = 208; g < 222; ++g) colours.push_back(static_cast<std::uint8_t>(g));
  colours.push_back(TransparentIndex);
  Canvas canvas;
  canvas.Rows = Rows;
  for (std::size_t p = 0; p < 32 * Rows; ++p) canvas.Pixels[p] = colours[(p * 7 + p / 32) % colours.size()];
  return canvas;
}

// The file the export writes for the canvas.
Bytes ExportedFile(const Canvas& canvas) {
  std::vector<Bytes> rows;
  for (int r = 0; r < canvas.Rows; ++r)
    rows.emplace_back(canvas.Pixels.begin() + 32 * r, canvas.Pixels.begin() + 32 * (r + 1));
  return MakeBmp(Xcom1Palette, rows);
}

std::string RgbOf(int g) {
  const auto at = static_cast<std::size_t>(3 * g);
  return "rgb(" + std::to_string(4 * Xcom1Palette[at]) + "," + std::to_string(4 * Xcom1Palette[at + 1]) + "," +
         std::to_string(4 * Xcom1Palette[at + 2]) + ")";
}

// What the program made of the file's layout.
struct Written {
  std::uint32_t infoSize;
  std::uint32_t coloursUsed;
  bool paletteMoved;  // the colours no longer stand at their game indexes
};

class PaintProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFileBytes(folder / "SRC.bmp", ExportedFile(source)); }

  // Imports the program's file and compares it with the source picture,
  // edited at one pixel when edited is set.
  Written ExpectSamePicture(const std::string& name, bool edited) {
    const Bytes bytes = ReadFileBytes(folder / name);
    EXPECT_GE(bytes.size(), BmpHeaderSize);
    if (bytes.size() < BmpHeaderSize) return {};
    EXPECT_EQ(ReadWord(bytes, BiBitCountAt), 8) << "the program wrote another depth";
    EXPECT_EQ(ReadDword(bytes, BiCompressionAt), 0u) << "the program compressed the file";

    const Canvas canvas = ImportPicture(folder / name, PictureFormat::Bmp, Xcom1Palette);
    Canvas expected = source;
    if (edited) expected.Pixels[32 * EditRow + EditColumn] = EditIndex;
    EXPECT_EQ(canvas.Rows, Rows);
    for (std::size_t p = 0; p < 32 * Rows; ++p)
      EXPECT_EQ(int{canvas.Pixels[p]}, int{expected.Pixels[p]}) << name << ", position " << p;
    const std::uint32_t infoSize = ReadDword(bytes, BiSizeAt);
    const BmpPalette exported = MakeBmpPalette(Xcom1Palette);
    const bool moved = bytes.size() < BiSizeAt + infoSize + 4 * 41 ||
                       !std::equal(exported.begin(), exported.begin() + 4 * 41, bytes.begin() + BiSizeAt + infoSize);
    return {infoSize, ReadDword(bytes, BiClrUsedAt), moved};
  }

  TempFolder folder;
  const Canvas source = SourcePicture();
};

TEST_F(PaintProgramTest, ImageMagick) {
  if (!Succeeds("convert -version")) GTEST_SKIP() << "ImageMagick (convert) is not installed";
  const std::string in = folder / "SRC.bmp";
  // Its own long information header.
  ASSERT_TRUE(Succeeds("convert " + in + " -compress none " + folder / "V5.bmp"));
  EXPECT_GT(ExpectSamePicture("V5.bmp", false).infoSize, 40u);
  // An edited pixel, saved in the old layout.
  ASSERT_TRUE(Succeeds("convert " + in + " -fill '" + RgbOf(EditIndex) + "' -draw 'point " +
                       std::to_string(EditColumn) + "," + std::to_string(EditRow) + "' -type Palette -compress none BMP3:" +
                       folder / "EDIT.bmp"));
  EXPECT_TRUE(ExpectSamePicture("EDIT.bmp", true).paletteMoved);
  // By way of a PNG file: the used colours first, in an order of its own.
  ASSERT_TRUE(Succeeds("convert " + in + " png:" + folder / "T.png"));
  ASSERT_TRUE(Succeeds("convert " + folder / "T.png -compress none BMP3:" + folder / "PNG.bmp"));
  EXPECT_TRUE(ExpectSamePicture("PNG.bmp", false).paletteMoved);
}

TEST_F(PaintProgramTest, Pillow) {
  const std::optional<std::string> python = PythonWithPillow();
  if (!python) GTEST_SKIP() << "Pillow (python3-pil) is not installed";
  const std::string script = folder / "edit.py";
  WriteFileBytes(script, [] {
    const std::string text =
        "import sys\n"
        "from PIL import Image\n"
        "folder, column, row, index = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])\n"
        "image = Image.open(folder + '/SRC.bmp')\n"
        "image.putpixel((column, row), index)\n"
        "image.save(folder + '/EDIT.bmp')\n"
        // The used colours only, in reverse order: every index moves.
        "used = sorted(colour for count, colour in image.getcolors())[::-1]\n"
        "short = image.remap_palette(used)\n"
        "short.putpalette(short.getpalette()[:3 * len(used)])\n"
        "short.save(folder + '/SHORT.bmp')\n";
    return Bytes(text.begin(), text.end());
  }());
  ASSERT_TRUE(Succeeds(*python + " " + script + " " + folder.Path() + " " + std::to_string(EditColumn) + " " +
                       std::to_string(EditRow) + " " + std::to_string(EditIndex)));
  ExpectSamePicture("EDIT.bmp", true);
  const Written shortPalette = ExpectSamePicture("SHORT.bmp", true);
  EXPECT_LT(shortPalette.coloursUsed, 256u);
  EXPECT_TRUE(shortPalette.paletteMoved);
}

}  // namespace
