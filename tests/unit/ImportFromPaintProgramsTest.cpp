// Pictures written by real paint programs, made at run time from an exported
// file: every pixel must come back as the game index of its colour. The PNG
// files of every kind come from the programs that write them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "base/LittleEndian.h"
#include "bitmap/BmpFile.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/ImportPicture.h"
#include "bitmap/PngFile.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/PaintPrograms.h"
#include "support/PngBytes.h"
#include "support/TestFiles.h"

namespace {

constexpr int Rows = 40;
constexpr int EditColumn = 5;
constexpr int EditRow = 3;
constexpr int EditIndex = 200;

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
  return MakeBmp(GameColours(Game::Xcom1), rows);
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

    PaletteCheck colours(GameColours(Game::Xcom1), GameColours(Game::Xcom2));
    const Canvas canvas = ImportPicture(folder / name, PictureFormat::Bmp, colours);
    EXPECT_EQ(colours.Lacking(), 0u) << "a colour of the palette went astray";
    Canvas expected = source;
    if (edited) expected.Pixels[32 * EditRow + EditColumn] = EditIndex;
    EXPECT_EQ(canvas.Rows, Rows);
    for (std::size_t p = 0; p < 32 * Rows; ++p)
      EXPECT_EQ(int{canvas.Pixels[p]}, int{expected.Pixels[p]}) << name << ", position " << p;
    const std::uint32_t infoSize = ReadDword(bytes, BiSizeAt);
    const BmpPalette exported = MakeBmpPalette(GameColours(Game::Xcom1));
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

// ---- PNG files of every kind ------------------------------------------------

// A picture of the given game indexes, every row different.
Canvas PictureOf(const std::vector<std::uint8_t>& colours, int rows) {
  Canvas canvas;
  canvas.Rows = static_cast<std::uint8_t>(rows);
  for (std::size_t p = 0; p < 32u * static_cast<std::size_t>(rows); ++p)
    canvas.Pixels[p] = colours[(p * 7 + p / 32) % colours.size()];
  return canvas;
}

std::vector<std::uint8_t> Indexes(std::initializer_list<std::pair<int, int>> ranges) {
  std::vector<std::uint8_t> indexes;
  for (const auto& [first, last] : ranges)
    for (int g = first; g <= last; ++g) indexes.push_back(static_cast<std::uint8_t>(g));
  return indexes;
}

// The exported pictures the programs start from, each a file NAME.png, in
// colours that stand at one index of the first game's palette only.
const std::vector<std::pair<std::string, Canvas>> Sources = {
    {"MANY", PictureOf(Indexes({{16, 29}, {64, 75}, {208, 221}, {254, 254}}), 20)},
    // Index 30 has the colour of 111: only a file that keeps the palette
    // tells them apart.
    {"TWINS", PictureOf(Indexes({{16, 29}, {30, 30}, {111, 111}, {254, 254}}), 9)},
    {"FEW2", PictureOf(Indexes({{16, 16}, {254, 254}}), 7)},
    {"FEW4", PictureOf(Indexes({{16, 18}, {254, 254}}), 7)},
    {"FEW16", PictureOf(Indexes({{16, 29}, {64, 64}, {254, 254}}), 7)},
    // The greys, with and without transparency.
    {"GREY", PictureOf(Indexes({{1, 14}}), 62)},
    {"GREYCLEAR", PictureOf(Indexes({{1, 14}, {254, 254}}), 5)},
};

const Canvas& SourceNamed(const std::string& name) {
  for (const auto& [sourceName, canvas] : Sources)
    if (sourceName == name) return canvas;
  throw std::invalid_argument(name);
}

struct PngKind {
  std::string Name;
  std::string Program;  // run with -version (or python3 with Pillow) to see whether it is there
  std::string Source;
  // Run in the folder of the sources; writes OUT.png.
  std::string Command;
  int ColourType;
  int BitDepth;
  int Interlace;
  // What the source's pixels become: -1 keeps them all.
  int From = -1;
  int To = -1;
};
void PrintTo(const PngKind& c, std::ostream* os) { *os << c.Name; }

std::string Pillow(const std::string& statements) {
  return "PYTHON -c 'from PIL import Image\n" + statements + "'";
}

class PngKindTest : public ::testing::TestWithParam<PngKind> {};

TEST_P(PngKindTest, ReadsAsTheSourcePicture) {
  const PngKind& c = GetParam();
  std::string command = c.Command;
  if (c.Program == "pillow") {
    const std::optional<std::string> python = PythonWithPillow();
    if (!python) GTEST_SKIP() << "Pillow (python3-pil) is not installed";
    command.replace(command.find("PYTHON"), 6, *python);
  } else if (!Succeeds(c.Program + " -version") && !Succeeds(c.Program + " --version")) {
    GTEST_SKIP() << c.Program << " is not installed";
  }
  TempFolder folder;
  for (const auto& [name, canvas] : Sources) WriteFileBytes(folder / (name + ".png"), EncodePng(canvas, GameColours(Game::Xcom1)));
  ASSERT_TRUE(Succeeds("cd " + folder.Path() + " && (" + command + ")")) << command;

  const Bytes file = ReadFileBytes(folder / "OUT.png");
  const std::vector<PngChunk> chunks = PngChunks(file);
  ASSERT_FALSE(chunks.empty());
  ASSERT_EQ(chunks[0].Type, "IHDR");
  EXPECT_EQ(int{chunks[0].Data[9]}, c.ColourType) << "the program wrote another kind of PNG";
  EXPECT_EQ(int{chunks[0].Data[8]}, c.BitDepth) << "the program wrote another bit depth";
  EXPECT_EQ(int{chunks[0].Data[12]}, c.Interlace) << "the program interlaced otherwise";

  Canvas expected = SourceNamed(c.Source);
  for (std::size_t p = 0; p < 32u * expected.Rows; ++p)
    if (expected.Pixels[p] == c.From) expected.Pixels[p] = static_cast<std::uint8_t>(c.To);
  PaletteCheck colours(GameColours(Game::Xcom1), GameColours(Game::Xcom2));
  const Canvas canvas = ImportPicture(folder / "OUT.png", PictureFormat::Png, colours);
  EXPECT_EQ(colours.Lacking(), 0u) << "a colour of the palette went astray";
  ASSERT_EQ(canvas.Rows, expected.Rows);
  for (std::size_t p = 0; p < 32u * expected.Rows; ++p)
    ASSERT_EQ(int{canvas.Pixels[p]}, int{expected.Pixels[p]}) << "position " << p;
}

constexpr int Grey = 0;
constexpr int Rgb = 2;
constexpr int Palette = 3;
constexpr int GreyAlpha = 4;
constexpr int Rgba = 6;

INSTANTIATE_TEST_SUITE_P(
    Programs, PngKindTest,
    ::testing::Values(
        // Pillow keeps a palette file's colour map and its tRNS chunk.
        PngKind{"PillowPalette8", "pillow", "TWINS", Pillow("Image.open(\"TWINS.png\").save(\"OUT.png\")"), Palette, 8, 0},
        PngKind{"PillowMovedPaletteTransparentIndex", "pillow", "MANY",
                Pillow("p = Image.open(\"MANY.png\")\n"
                       "used = sorted(c for n, c in p.getcolors())[::-1]\n"
                       "q = p.remap_palette(used)\n"
                       "q.save(\"OUT.png\", transparency=used.index(20))"),
                Palette, 8, 0, 20, 254},
        PngKind{"PillowRgb8", "pillow", "TWINS", Pillow("Image.open(\"TWINS.png\").convert(\"RGB\").save(\"OUT.png\")"), Rgb, 8,
                0, 30, 111},
        PngKind{"PillowRgba8", "pillow", "MANY", Pillow("Image.open(\"MANY.png\").convert(\"RGBA\").save(\"OUT.png\")"), Rgba,
                8, 0},
        PngKind{"PillowGrey8", "pillow", "GREY", Pillow("Image.open(\"GREY.png\").convert(\"L\").save(\"OUT.png\")"), Grey, 8,
                0},
        PngKind{"PillowGreyAlpha8", "pillow", "GREYCLEAR",
                Pillow("Image.open(\"GREYCLEAR.png\").convert(\"LA\").save(\"OUT.png\")"), GreyAlpha, 8, 0},
        // ImageMagick adds its white background colour to the palette.
        PngKind{"ImageMagickPalette2", "convert", "FEW2", "convert FEW2.png OUT.png", Palette, 2, 0},
        PngKind{"ImageMagickRgb16", "convert", "MANY", "convert MANY.png -alpha off -depth 16 PNG48:OUT.png", Rgb, 16, 0},
        PngKind{"ImageMagickRgba16", "convert", "MANY", "convert MANY.png -depth 16 PNG64:OUT.png", Rgba, 16, 0},
        PngKind{"ImageMagickGreyAlpha16", "convert", "GREYCLEAR", "convert GREYCLEAR.png -colorspace Gray -define png:color-type=4 -define png:bit-depth=16 OUT.png", GreyAlpha, 16, 0},
        PngKind{"ImageMagickInterlacedRgba", "convert", "MANY", "convert MANY.png -interlace PNG PNG32:OUT.png", Rgba, 8, 1},
        PngKind{"NetpbmPalette1", "pnmtopng", "FEW2", "pngtopnm FEW2.png | pnmtopng >OUT.png", Palette, 1, 0},
        PngKind{"NetpbmPalette2", "pnmtopng", "FEW4", "pngtopnm FEW4.png | pnmtopng >OUT.png", Palette, 2, 0},
        PngKind{"NetpbmPalette4", "pnmtopng", "FEW16", "pngtopnm FEW16.png | pnmtopng >OUT.png", Palette, 4, 0},
        PngKind{"NetpbmGrey16", "pnmtopng", "GREY", "pngtopnm GREY.png | ppmtopgm | pamdepth 65535 | pnmtopng -force >OUT.png",
                Grey, 16, 0},
        PngKind{"NetpbmInterlacedPalette", "pnmtopng", "MANY", "pngtopnm MANY.png | pnmtopng -interlace >OUT.png", Palette, 8,
                1},
        // GIMP's own PNG export of the picture opened as it comes: it keeps
        // the colour map and moves the transparent pixels to an index of
        // their own, 0 here, which its tRNS chunk makes transparent.
        PngKind{"Gimp", "gimp", "MANY",
                "HOME=$PWD timeout 300 gimp -i -n -b '(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"MANY.png\" "
                "\"MANY.png\"))) (drawable (car (gimp-image-get-active-drawable image)))) (file-png-save-defaults "
                "RUN-NONINTERACTIVE image drawable \"OUT.png\" \"OUT.png\"))' -b '(gimp-quit 0)'",
                Palette, 8, 0}),
    CaseName());

// Pillow opens the PNG files the export writes, one writer for them all, as
// palette pictures of their indexes with index 254 transparent, at every
// height.
TEST(ExportedPng, PillowReadsEveryHeightToItsIndexes) {
  const std::optional<std::string> python = PythonWithPillow();
  if (!python) GTEST_SKIP() << "Pillow (python3-pil) is not installed";
  TempFolder folder;
  PngFileBytes writer = MakePngFileBytes(GameColours(Game::Xcom2));
  std::string expected;
  for (int rows = 1; rows <= MaxRows; ++rows) {
    const Canvas canvas = PictureOf(Indexes({{0, 40}, {100, 120}, {200, 254}}), rows);
    const std::span<const std::uint8_t> file = EncodePng(canvas, writer);
    // Texts built by appending: GCC 12 takes "P" + std::to_string(rows) for
    // an overlapping copy (-Wrestrict).
    std::string name = "P";
    name += std::to_string(rows);
    name += ".png";
    WriteFileBytes(folder / name, Bytes(file.begin(), file.end()));
    expected += "P 254";
    for (std::size_t p = 0; p < 32u * canvas.Rows; ++p) {
      expected += ' ';
      expected += std::to_string(canvas.Pixels[p]);
    }
    expected += "\n";
  }
  const std::string script =
      "import sys\n"
      "from PIL import Image\n"
      "with open(sys.argv[1] + '/OUT.txt', 'w') as out:\n"
      "    for rows in range(1, 63):\n"
      "        image = Image.open(sys.argv[1] + '/P' + str(rows) + '.png')\n"
      "        out.write(' '.join([image.mode, str(image.info.get('transparency'))] + [str(i) for i in image.getdata()]) + '\\n')\n";
  WriteFileBytes(folder / "read.py", Bytes(script.begin(), script.end()));
  ASSERT_TRUE(Succeeds(*python + " " + folder / "read.py" + " " + folder.Path()));
  const Bytes read = ReadFileBytes(folder / "OUT.txt");
  EXPECT_EQ(std::string(read.begin(), read.end()), expected);
}

}  // namespace
