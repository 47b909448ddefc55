// Sprite sheets: --sheet x writes a whole set as one picture file of cells,
// --sheet r reads one back in one write-back. The layout of small sets, the
// refusals of either and of the options, a sheet edited by Pillow, cells past
// the last picture, a sheet put together by ImageMagick's montage, and real
// sets that go out and back in unchanged, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "base/LittleEndian.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/PngFile.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/CorpusPairs.h"
#include "support/FaultRuns.h"
#include "support/PaintPrograms.h"
#include "support/PictureBytes.h"
#include "support/PngBytes.h"
#include "support/ProgramTexts.h"
#include "support/RunGlimmet.h"

namespace fs = std::filesystem;

namespace {

// A sheet's pixels, top row first.
struct Sheet {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  Bytes Pixels;
  friend bool operator==(const Sheet&, const Sheet&) = default;
};

void PrintTo(const Sheet& sheet, std::ostream* os) { *os << sheet.Width << " x " << sheet.Height; }

// A BMP sheet read by hand: its header, the palette as x writes it, and the
// rows bottom row first, none of them padded.
Sheet BmpSheet(const Bytes& file, const Palette& palette = GameColours(Game::Xcom1)) {
  Sheet sheet{ReadDword(file, 18), ReadDword(file, 22), {}};
  EXPECT_EQ(ReadDword(file, 2), file.size());
  EXPECT_EQ(ReadDword(file, 10), 1078u);
  EXPECT_EQ(file.size(), 1078u + std::size_t{sheet.Width} * sheet.Height);
  EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 1078), PaletteEntries(palette, AllIndexes()));
  for (std::size_t row = sheet.Height; row-- > 0;) {
    const auto at = file.begin() + static_cast<std::ptrdiff_t>(1078 + row * sheet.Width);
    sheet.Pixels.insert(sheet.Pixels.end(), at, at + sheet.Width);
  }
  return sheet;
}

// A PNG sheet's indexes, as the import reads them.
Sheet PngSheet(const Bytes& file, const Palette& palette = GameColours(Game::Xcom1)) {
  MemorySource source(file, "sheet");
  PaletteCheck check(palette, palette);
  constexpr std::uint32_t any = 1u << 30;
  const ImageRule rule{1, any, 1, any, any, any, [](SizeFault) { return NumberedError{ErrorNumber::NoBmpFile, ""}; }};
  const Image image = DecodePng(source, "sheet", check, rule);
  return {image.Width, image.Height, image.Pixels};
}

// The sheet of pictures of rows[k] rows of colour k + 1 each: columns cells a
// row, each cellHeight high, the rest index 254.
Sheet SolidSheet(const std::vector<int>& rows, std::uint32_t columns, std::uint32_t cellHeight) {
  const std::uint32_t cellRows = static_cast<std::uint32_t>((rows.size() + columns - 1) / columns);
  Sheet sheet{32 * columns, cellRows * cellHeight, {}};
  sheet.Pixels.assign(std::size_t{sheet.Width} * sheet.Height, TransparentIndex);
  for (std::size_t k = 0; k < rows.size(); ++k)
    for (std::size_t y = 0; y < static_cast<std::size_t>(rows[k]); ++y)
      std::fill_n(sheet.Pixels.begin() +
                      static_cast<std::ptrdiff_t>((k / columns * cellHeight + y) * sheet.Width + k % columns * 32),
                  32, static_cast<std::uint8_t>(k + 1));
  return sheet;
}

std::vector<Bytes> SolidPictures(const std::vector<int>& rows) {
  std::vector<Bytes> codes;
  for (std::size_t k = 0; k < rows.size(); ++k) codes.push_back(SolidPicture(rows[k], static_cast<std::uint8_t>(k + 1)));
  return codes;
}

// The BMP file of a sheet in the first game's colours.
Bytes SheetBmp(const Sheet& sheet, const Palette& palette = GameColours(Game::Xcom1)) {
  return BuildBmp(PaletteEntries(palette, AllIndexes()), sheet.Pixels, {.Width = sheet.Width});
}

std::vector<std::string> With(std::vector<std::string> options, const std::vector<std::string>& words) {
  options.insert(options.end(), words.begin(), words.end());
  return options;
}

const std::string WritingSheet = "Writing SET-sheet.bmp ... ";
const std::string ReadingSheet = "Reading SET-sheet.bmp ... ";
const std::string Unchanged = "SET-sheet.bmp matches SET.pck. Nothing changed.\r\n";

struct LayoutCase {
  std::string Name;
  std::vector<int> Rows;  // of each picture
  std::vector<std::string> Options;
  std::uint32_t Columns;
  std::uint32_t CellHeight;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.Name; }

class SheetLayoutTest : public testing::TestWithParam<LayoutCase> {};

// x writes the sheet the layout gives, as BMP and as PNG, and r of that
// sheet, with the same options, changes nothing.
TEST_P(SheetLayoutTest, WritesTheCellsAndReadsThemBackUnchanged) {
  const LayoutCase& c = GetParam();
  const Sheet expected = SolidSheet(c.Rows, c.Columns, c.CellHeight);
  for (const bool png : {false, true}) {
    SCOPED_TRACE(png ? "PNG" : "BMP");
    TempFolder folder;
    const SpriteSet set = WriteSpriteSet(folder / "SET", SolidPictures(c.Rows));
    const std::vector<std::string> options = png ? With({"--png"}, c.Options) : c.Options;
    const std::string sheetName = png ? "SET-sheet.png" : "SET-sheet.bmp";
    const GlimmetRun extract = RunGlimmet(folder.Path(), With(options, {"x", "SET"}));
    EXPECT_EQ(extract.Stdout, BannerText + "Writing " + sheetName + " ... Done.\r\n");
    EXPECT_EQ(extract.Status, 0);
    const Bytes file = ReadFileBytes(folder / sheetName);
    EXPECT_EQ(png ? PngSheet(file) : BmpSheet(file), expected);
    EXPECT_EQ(ListFiles(folder.Path()), (std::vector<std::string>{sheetName, "SET.pck", "SET.tab"}));

    const GlimmetRun replace = RunGlimmet(folder.Path(), With(options, {"r", "SET"}));
    EXPECT_EQ(replace.Stdout, BannerText + "Reading " + sheetName + " ... Done.\r\n" + sheetName +
                                  " matches SET.pck. Nothing changed.\r\n");
    EXPECT_EQ(replace.Status, 0);
    EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), set.Pck);
    EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), set.Tab);
    EXPECT_EQ(ListFiles(folder.Path()), (std::vector<std::string>{sheetName, "SET.pck", "SET.tab"}));
  }
}

const std::vector<int> Nine = {2, 1, 2, 2, 1, 2, 2, 2, 1};

INSTANTIATE_TEST_SUITE_P(
    Table, SheetLayoutTest,
    testing::Values(LayoutCase{"FewerPicturesThanColumns", {1, 3, 2}, {"--sheet"}, 3, 3},
                    LayoutCase{"OnePicture", {5}, {"--sheet"}, 1, 5},
                    LayoutCase{"PicturesOfOneAndOf62Rows", {1, 62}, {"--sheet"}, 2, 62},
                    LayoutCase{"NineInRowsOfEight", Nine, {"--sheet"}, 8, 2},
                    LayoutCase{"ColumnsOfTheOption", Nine, {"--sheet=4"}, 4, 2},
                    LayoutCase{"OneColumn", {1, 3, 2}, {"--sheet=1"}, 1, 3},
                    LayoutCase{"ColumnsOfAWholeSheetForTwoPictures", {1, 3}, {"--sheet=524288"}, 2, 3},
                    LayoutCase{"CellHeightOfTheOption", {1, 3, 2}, {"--sheet", "--cell-height=40"}, 3, 40},
                    LayoutCase{"CellHeightAsTheNextWord", {1, 3, 2}, {"--cell-height", "3", "--sheet=2"}, 2, 3}),
    CaseName());

// The pictures of one row that stand at rows - 1: the leading row count
// does the rest, so that thousands of pictures of 62 rows take 3 bytes each.
std::vector<Bytes> TallDots(std::size_t count) { return std::vector<Bytes>(count, Bytes{61, 5, 255}); }

// 8,456 pictures of 62 rows in 8 columns are 16,776,704 pixels, one more row
// of cells is past the most a sheet holds.
TEST(Sheets, TheLargestSheetGoesOutAndBackAndALargerOneIsRefused) {
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SET", TallDots(8456));
  GlimmetRun run = RunGlimmet(folder.Path(), {"--sheet", "x", "SET"});
  ASSERT_EQ(run.Stdout, BannerText + WritingSheet + "Done.\r\n");
  EXPECT_EQ(fs::file_size(folder / "SET-sheet.bmp"), 1078u + 256u * 1057 * 62);
  run = RunGlimmet(folder.Path(), {"--sheet", "r", "SET"});
  EXPECT_EQ(run.Stdout, BannerText + ReadingSheet + "Done.\r\n" + Unchanged);
  EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), set.Pck);

  WriteSpriteSet(folder / "MORE", TallDots(8457));
  run = RunGlimmet(folder.Path(), {"--sheet", "x", "MORE"});
  EXPECT_EQ(run.Stdout, BannerText + "Writing MORE-sheet.bmp ... " +
                            ErrorExit(9, "Sheet MORE-sheet.bmp should hold at most 16777216 pixels"));
  EXPECT_EQ(run.Status, 9);
  EXPECT_FALSE(PathExists(folder / "MORE-sheet.bmp"));
}

struct RefusalCase {
  std::string Name;
  std::vector<std::string> Arguments;
  std::string Expected;  // after the banner
  int Status;
  // The sheet file written before the run, under its name.
  std::optional<std::pair<std::string, Bytes>> File = std::nullopt;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

// Three pictures of 1, 3 and 2 rows: the cells are 3 rows high.
const std::vector<int> Three = {1, 3, 2};

class SheetRefusalTest : public testing::TestWithParam<RefusalCase> {};

// Refused before anything changes: the pair is as it was, and no file is
// left but those there before.
TEST_P(SheetRefusalTest, LeavesThePairAsItWas) {
  const RefusalCase& c = GetParam();
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SET", SolidPictures(Three));
  if (c.File) WriteFileBytes(folder / c.File->first, c.File->second);
  const std::vector<std::string> files = ListFiles(folder.Path());
  const GlimmetRun run = RunGlimmet(folder.Path(), c.Arguments);
  EXPECT_EQ(run.Stdout, BannerText + c.Expected);
  EXPECT_EQ(run.Status, c.Status);
  EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), set.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), set.Tab);
  EXPECT_EQ(ListFiles(folder.Path()), files);
}

std::pair<std::string, Bytes> BmpNamed(const std::string& name, const Sheet& sheet,
                                       const Palette& palette = GameColours(Game::Xcom1)) {
  return {name, SheetBmp(sheet, palette)};
}

// An RGBA PNG of a transparent sheet; or, where rows is false, its header
// alone, which is all a refusal of its size reads.
std::pair<std::string, Bytes> ClearPng(std::uint32_t width, std::uint32_t height, bool rows = true) {
  const std::vector<Bytes> data(rows ? height : 0, Bytes(4 * std::size_t{width}, 0));
  return {"SET-sheet.png", PngFile({{"IHDR", IhdrData(width, height, 8, 6)}, {"IDAT", IdatData(data)}, {"IEND", {}}})};
}

const Sheet Unedited = SolidSheet(Three, 3, 3);
const std::string OptionPlace = "--sheet goes with x and r, --cell-height with --sheet.\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, SheetRefusalTest,
    testing::Values(
        // Sheets that do not fit their cells.
        RefusalCase{"WidthNoMultipleOf32", {"--sheet", "r", "SET"},
                    ReadingSheet + ErrorExit(8, "Sheet-Width of SET-sheet.bmp should be a multiple of 32 pixels"), 8,
                    BmpNamed("SET-sheet.bmp", {48, 3, Bytes(48 * 3, 1)})},
        RefusalCase{"HeightNoMultipleOfTheTallestPicture", {"--sheet", "r", "SET"},
                    ReadingSheet + ErrorExit(9, "Sheet-Height of SET-sheet.bmp should be a multiple of 3 pixels"), 9,
                    BmpNamed("SET-sheet.bmp", {96, 4, Bytes(96 * 4, 1)})},
        RefusalCase{"HeightNoMultipleOfTheCellHeight", {"--cell-height=4", "--sheet", "r", "SET"},
                    ReadingSheet + ErrorExit(9, "Sheet-Height of SET-sheet.bmp should be a multiple of 4 pixels"), 9,
                    BmpNamed("SET-sheet.bmp", Unedited)},
        RefusalCase{"PngWidthNoMultipleOf32", {"--png", "--sheet", "r", "SET"},
                    "Reading SET-sheet.png ... " +
                        ErrorExit(8, "Sheet-Width of SET-sheet.png should be a multiple of 32 pixels"),
                    8, ClearPng(33, 3)},
        RefusalCase{"MorePixelsThanASheetHolds", {"--png", "--sheet", "r", "SET"},
                    "Reading SET-sheet.png ... " + ErrorExit(9, "Sheet SET-sheet.png should hold at most 16777216 pixels"),
                    9, ClearPng(4096, 4098, false)},
        // The refusals of any picture file, in the sheet's name.
        RefusalCase{"NoSheet", {"--sheet", "r", "SET"}, ReadingSheet + ErrorExit(1, "File SET-sheet.bmp not found."), 1},
        RefusalCase{"NoBmpFile", {"--sheet", "r", "SET", "1", "my.sheet"},
                    "Reading my.bmp ... " + ErrorExit(6, "No BMP-File my.bmp"), 6, std::pair{"my.bmp", Bytes(100, 'x')}},
        RefusalCase{"OtherGamesColours", {"--sheet", "r", "SET"},
                    ReadingSheet + ErrorExit(14, "SET-sheet.bmp has the XCOM2 colours: put -2 first."), 14,
                    BmpNamed("SET-sheet.bmp", {96, 3, Bytes(96 * 3, 20)}, GameColours(Game::Xcom2))},
        RefusalCase{"NumberZero", {"--sheet", "r", "SET", "0"},
                    ReadingSheet + ErrorExit(5, "Number 0 not found ") + PictureCountText("SET", 3), 5,
                    BmpNamed("SET-sheet.bmp", Unedited)},
        // A picture the cells cannot hold, in x and in r.
        RefusalCase{"PictureTallerThanTheCellsOfX", {"--sheet", "--cell-height=2", "x", "SET"},
                    WritingSheet + ErrorExit(9, "Picture 2 is 3 pixels high: the cells are 2 pixels high"), 9},
        RefusalCase{"PictureTallerThanTheCellsOfR", {"--sheet", "--cell-height=2", "r", "SET", "2", "part"},
                    "Reading part.bmp ... " + ErrorExit(9, "Picture 2 is 3 pixels high: the cells are 2 pixels high"), 9,
                    BmpNamed("part.bmp", {32, 2, Bytes(64, 9)})},
        // Options that do not fit, before any file is looked for.
        RefusalCase{"ColumnsZero", {"--sheet=0", "x", "SET"}, ErrorExit(8, "Sheet-Width should be 1 to 524288 cells"), 8},
        RefusalCase{"ColumnsNoNumber", {"--sheet=8a", "x", "SET"}, ErrorExit(8, "Sheet-Width should be 1 to 524288 cells"),
                    8},
        RefusalCase{"ColumnsPastAWholeSheet", {"--sheet=524289", "x", "SET"},
                    ErrorExit(8, "Sheet-Width should be 1 to 524288 cells"), 8},
        RefusalCase{"CellHeightZero", {"--sheet", "--cell-height=0", "x", "SET"},
                    ErrorExit(9, "Cell-Height should be 1 to 62 pixels"), 9},
        RefusalCase{"CellHeightPastAPicture", {"--sheet", "--cell-height=63", "x", "SET"},
                    ErrorExit(9, "Cell-Height should be 1 to 62 pixels"), 9},
        RefusalCase{"CellHeightWithoutItsValue", {"--sheet", "--cell-height", "x", "SET"},
                    ErrorExit(9, "Cell-Height should be 1 to 62 pixels"), 9},
        RefusalCase{"SheetWithView", {"--sheet", "SET"}, ErrorExit(2, "Unknown Option --sheet with v") + OptionPlace, 2},
        RefusalCase{"SheetWithExtractOne", {"--sheet", "e", "SET", "1"},
                    ErrorExit(2, "Unknown Option --sheet with e") + OptionPlace, 2},
        RefusalCase{"SheetWithCheck", {"--sheet", "--check", "SET"},
                    ErrorExit(2, "Unknown Option --sheet with --check") + OptionPlace, 2},
        RefusalCase{"CellHeightWithoutSheet", {"--cell-height=40", "x", "SET"},
                    ErrorExit(2, "Unknown Option --cell-height without --sheet") + OptionPlace, 2}),
    CaseName());

// The pictures of the set named SET in folder as x writes them, by name.
FolderFiles Exported(const TempFolder& folder) {
  TempFolder out;
  for (const std::string name : {"SET.pck", "SET.tab"}) fs::copy_file(folder / name, out / name);
  EXPECT_EQ(RunGlimmet(out.Path(), {"x", "SET"}).Status, 0);
  FolderFiles pictures = ReadFolder(out.Path());
  pictures.erase("SET.pck");
  pictures.erase("SET.tab");
  return pictures;
}

// Cells past the last picture are appended up to the last that draws: a
// blank cell between as a transparent picture of one row, a cell whose top
// rows are blank as tall as its lowest drawn row. Blank cells after it are
// not appended.
TEST(Sheets, CellsPastTheLastPictureAppendTheDrawnOnes) {
  TempFolder folder;
  WriteSpriteSet(folder / "SET", SolidPictures(Three));
  Sheet sheet = SolidSheet(Three, 8, 3);
  sheet.Height = 6;
  sheet.Pixels.resize(256 * 6, TransparentIndex);
  const auto draw = [&sheet](std::size_t cell, std::size_t y, std::uint8_t colour) {
    std::fill_n(sheet.Pixels.begin() + static_cast<std::ptrdiff_t>((cell / 8 * 3 + y) * 256 + cell % 8 * 32), 32, colour);
  };
  draw(4, 0, 9);
  draw(4, 1, 9);
  draw(9, 1, 10);
  WriteFileBytes(folder / "SET-sheet.bmp", SheetBmp(sheet));
  const FolderFiles before = Exported(folder);

  const GlimmetRun run = RunGlimmet(folder.Path(), {"--sheet", "r", "SET"});
  EXPECT_EQ(run.Stdout, BannerText + ReadingSheet + "Done.\r\nAppended 7 pictures.\r\n");
  FolderFiles expected = before;
  const Palette& colours = GameColours(Game::Xcom1);
  const Bytes blankRow(32, TransparentIndex);
  for (const std::string name : {"SET004.bmp", "SET006.bmp", "SET007.bmp", "SET008.bmp", "SET009.bmp"})
    expected[name] = MakeBmp(colours, {blankRow});
  expected["SET005.bmp"] = SolidPictureBmp(colours, 2, 9);
  expected["SET010.bmp"] = MakeBmp(colours, {blankRow, Bytes(32, 10)});
  EXPECT_EQ(Exported(folder), expected);
}

// --sheet r SET N FILE puts cell k in place of picture N + k.
TEST(Sheets, ANumberPutsTheFirstCellInPlaceOfThatPicture) {
  TempFolder folder;
  WriteSpriteSet(folder / "SET", SolidPictures({1, 3, 2, 2}));
  const FolderFiles before = Exported(folder);
  // The cells of pictures 2 and 3: the first as x draws it, the second
  // with its rows of colour 9.
  Sheet part{64, 3, Bytes(64 * 3, TransparentIndex)};
  for (std::size_t y = 0; y < 3; ++y) std::fill_n(part.Pixels.begin() + static_cast<std::ptrdiff_t>(64 * y), 32, 2);
  for (std::size_t y = 0; y < 2; ++y) std::fill_n(part.Pixels.begin() + static_cast<std::ptrdiff_t>(64 * y + 32), 32, 9);
  WriteFileBytes(folder / "part.bmp", SheetBmp(part));

  const GlimmetRun run = RunGlimmet(folder.Path(), {"--sheet", "r", "SET", "2", "part.bmp"});
  EXPECT_EQ(run.Stdout, BannerText + "Reading part.bmp ... Done.\r\nReplaced 1 picture.\r\n");
  FolderFiles expected = before;
  expected["SET003.bmp"] = SolidPictureBmp(GameColours(Game::Xcom1), 2, 9);
  EXPECT_EQ(Exported(folder), expected);
}

// A cell erased whole leaves a transparent picture as tall as the one it
// replaces; a cell that draws less than its picture keeps the picture's
// height.
TEST(Sheets, APictureNeverGetsShorter) {
  TempFolder folder;
  WriteSpriteSet(folder / "SET", SolidPictures(Three));
  Sheet sheet = SolidSheet(Three, 3, 3);
  for (std::size_t y = 0; y < 3; ++y) {
    std::fill_n(sheet.Pixels.begin() + static_cast<std::ptrdiff_t>(96 * y + 32), 32, TransparentIndex);
    std::fill_n(sheet.Pixels.begin() + static_cast<std::ptrdiff_t>(96 * y + 64), 32, y == 0 ? 7 : TransparentIndex);
  }
  WriteFileBytes(folder / "SET-sheet.bmp", SheetBmp(sheet));
  const FolderFiles before = Exported(folder);
  const GlimmetRun run = RunGlimmet(folder.Path(), {"--sheet", "r", "SET"});
  EXPECT_EQ(run.Stdout, BannerText + ReadingSheet + "Done.\r\nReplaced 2 pictures.\r\n");
  FolderFiles expected = before;
  const Bytes blankRow(32, TransparentIndex);
  expected["SET002.bmp"] = MakeBmp(GameColours(Game::Xcom1), {blankRow, blankRow, blankRow});
  expected["SET003.bmp"] = MakeBmp(GameColours(Game::Xcom1), {Bytes(32, 7), blankRow});
  EXPECT_EQ(Exported(folder), expected);
}

// Copies a set of the corpus into folder as SET; false when the corpus
// lacks it.
bool CopyCorpusSet(const std::string& path, const TempFolder& folder) {
  const fs::path base = fs::path(GLIMMET_CORPUS_DIR) / path;
  if (!fs::exists(base.string() + ".PCK")) return false;
  CopyToWrite(base.string() + ".PCK", folder / "SET.pck");
  CopyToWrite(base.string() + ".TAB", folder / "SET.tab");
  return true;
}

// One cell edited by Pillow, as a modder would, changes that picture alone:
// it is exported as the cell draws it.
TEST(Sheets, OneCellEditedByPillowChangesThatPictureAlone) {
  const std::optional<std::string> python = PythonWithPillow();
  if (!python) GTEST_SKIP() << "Pillow (python3-pil) is not installed";
  TempFolder folder;
  if (!CopyCorpusSet("vigilo-confido/UNITS/XCOM_0", folder)) GTEST_SKIP() << "no sprite corpus at " << GLIMMET_CORPUS_DIR;
  const FolderFiles before = Exported(folder);
  ASSERT_EQ(RunGlimmet(folder.Path(), {"--png", "--sheet", "x", "SET"}).Status, 0);
  // Cell 13 is picture 14, at column 5 of the second row of cells (37 rows
  // high): two pixels in colour 16 of the palette, at rows 5 and 36.
  ASSERT_TRUE(Succeeds("cd '" + folder.Path() + "' && " + *python +
                       " -c 'from PIL import Image\n"
                       "sheet = Image.open(\"SET-sheet.png\")\n"
                       "sheet.putpixel((5 * 32 + 3, 37 + 5), 16)\n"
                       "sheet.putpixel((5 * 32 + 30, 37 + 36), 16)\n"
                       "sheet.save(\"SET-sheet.png\")'"));
  const GlimmetRun run = RunGlimmet(folder.Path(), {"--png", "--sheet", "r", "SET"});
  EXPECT_EQ(run.Stdout, BannerText + "Reading SET-sheet.png ... Done.\r\nReplaced 1 picture.\r\n");

  const FolderFiles after = Exported(folder);
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [name, bytes] : after) {
    SCOPED_TRACE(name);
    if (name != "SET014.bmp") {
      EXPECT_EQ(bytes, before.at(name));
      continue;
    }
    // The picture grew to the lowest drawn row, with both pixels.
    const Sheet picture = BmpSheet(bytes);
    ASSERT_EQ(picture.Height, 37u);
    const Sheet old = BmpSheet(before.at(name));
    for (std::size_t p = 0; p < picture.Pixels.size(); ++p) {
      const bool edited = p == 32 * 5 + 3 || p == 32 * 36 + 30;
      EXPECT_EQ(picture.Pixels[p], edited ? 16 : p < old.Pixels.size() ? old.Pixels[p] : TransparentIndex) << p;
    }
  }
}

// x's own PNG files, put together into cells of 32 x 40 by montage, as
// modders make their sheets, read back to the same set.
TEST(Sheets, ASheetMadeByMontageFromTheExportsReadsBackToTheSameSet) {
  if (!Succeeds("montage -version")) GTEST_SKIP() << "ImageMagick (montage) is not installed";
  TempFolder folder;
  if (!CopyCorpusSet("vigilo-confido/UNITS/XCOM_0", folder)) GTEST_SKIP() << "no sprite corpus at " << GLIMMET_CORPUS_DIR;
  const Bytes pck = ReadFileBytes(folder / "SET.pck");
  const Bytes tab = ReadFileBytes(folder / "SET.tab");
  ASSERT_EQ(RunGlimmet(folder.Path(), {"--png", "x", "SET"}).Status, 0);
  ASSERT_TRUE(Succeeds("cd '" + folder.Path() +
                       "' && montage SET[0-9][0-9][0-9].png -background none -gravity NorthWest -extent 32x40 "
                       "-tile 8x -geometry +0+0 units.png"));
  const GlimmetRun run = RunGlimmet(folder.Path(), {"--png", "--sheet", "--cell-height=40", "r", "SET", "1", "units"});
  EXPECT_EQ(run.Stdout, BannerText + "Reading units.png ... Done.\r\nunits.png matches SET.pck. Nothing changed.\r\n");
  EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), pck);
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), tab);
}

struct RoundTripCase {
  std::string Path;  // in the corpus, without the extension
  std::vector<std::string> Options;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.Path; }

class SheetRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

// A sheet put back unedited leaves every byte of the pair as it was, with
// its codes as the set holds them, whatever the encoder would make of them,
// and no journal or other file behind.
TEST_P(SheetRoundTripTest, AnUneditedSheetChangesNoByte) {
  const RoundTripCase& c = GetParam();
  TempFolder folder;
  if (!CopyCorpusSet(c.Path, folder)) GTEST_SKIP() << "no set " << c.Path << " in the corpus at " << GLIMMET_CORPUS_DIR;
  const FolderFiles before = ReadFolder(folder.Path());
  for (const bool png : {false, true}) {
    SCOPED_TRACE(png ? "PNG" : "BMP");
    const std::string sheet = png ? "SET-sheet.png" : "SET-sheet.bmp";
    const std::vector<std::string> options = png ? With({"--png"}, c.Options) : c.Options;
    ASSERT_EQ(RunGlimmet(folder.Path(), With(options, {"x", "SET"})).Status, 0);
    const GlimmetRun run = RunGlimmet(folder.Path(), With(options, {"r", "SET"}));
    EXPECT_EQ(run.Stdout, BannerText + "Reading " + sheet + " ... Done.\r\n" + sheet + " matches SET.pck. Nothing changed.\r\n");
    FolderFiles after = ReadFolder(folder.Path());
    after.erase("SET-sheet.bmp");
    after.erase("SET-sheet.png");
    EXPECT_EQ(after, before);
  }
}

std::string RoundTripName(const testing::TestParamInfo<RoundTripCase>& info) {
  std::string name = info.param.Path + (info.param.Options.size() > 2 ? "_Cells" : "");
  std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    Sets, SheetRoundTripTest,
    testing::Values(RoundTripCase{"vigilo-confido/UNITS/XCOM_0", {"--sheet", "-1"}},
                    RoundTripCase{"vigilo-confido/UNITS/XCOM_0", {"--sheet=5", "--cell-height=40", "-1"}},
                    RoundTripCase{"IDT_TFTD_2042/UNITS/TDXCOM_0", {"--sheet", "-2"}},
                    RoundTripCase{"OXC_Factions/UNITS/TANK01", {"--sheet", "-2"}},
                    RoundTripCase{"XComFiles/TERRAIN/ASHENMOUNT", {"--sheet"}}),
    RoundTripName);

// Every set of the corpus that x writes whole goes out as a sheet and back
// in without a byte changed, as BMP and as PNG (the second game's colours
// for the sets of the second game); the others end the sheet as x ends.
constexpr int Shards = 8;

void ExpectSheetRoundTrip(const CorpusPair& pair) {
  TempFolder folder;
  const std::string pckName = pair.Pck.filename().string();
  const std::string base = pckName.substr(0, pckName.rfind('.'));
  CopyToWrite(pair.Pck, folder / pckName);
  CopyToWrite(pair.Tab, folder / pair.Tab.filename().string());
  const FolderFiles before = ReadFolder(folder.Path());
  const std::string where = pair.Pck.string();
  const std::string game = where.find("TFTD") != std::string::npos ? "-2" : "-1";
  for (const bool png : {false, true}) {
    const auto line = [&](const std::string& command) {
      std::vector<std::string> words = {"--sheet", game, command, base};
      if (png) words.insert(words.begin(), "--png");
      return words;
    };
    const GlimmetRun extract = RunGlimmet(folder.Path(), line("x"));
    if (extract.Status != 0) {
      // A picture that x cannot write: the sheet ends with x's error, after
      // its progress text.
      const GlimmetRun pictures = RunGlimmet(folder.Path(), {game, "x", base});
      const std::size_t progress = extract.Stdout.rfind(" ... ");
      ASSERT_NE(progress, std::string::npos) << where << "\n" << extract.Stdout;
      EXPECT_TRUE(pictures.Stdout.ends_with(extract.Stdout.substr(progress))) << where << "\n" << extract.Stdout;
      EXPECT_EQ(extract.Status, pictures.Status) << where;
      return;
    }
    const std::string sheet = base + (png ? "-sheet.png" : "-sheet.bmp");
    const GlimmetRun replace = RunGlimmet(folder.Path(), line("r"));
    EXPECT_EQ(replace.Stdout, BannerText + "Reading " + sheet + " ... Done.\r\n" + sheet + " matches " + base +
                                  ".pck. Nothing changed.\r\n")
        << where;
    FolderFiles after = ReadFolder(folder.Path());
    after.erase(base + "-sheet.bmp");
    after.erase(base + "-sheet.png");
    EXPECT_EQ(after, before) << where;
  }
}

class CorpusSheets : public testing::TestWithParam<int> {};

TEST_P(CorpusSheets, EverySetGoesOutAsASheetAndBackUnchanged) {
  if (!fs::is_directory(GLIMMET_CORPUS_DIR)) GTEST_SKIP() << "no sprite corpus at " << GLIMMET_CORPUS_DIR;
  const std::vector<CorpusPair> pairs = CorpusPairs(GLIMMET_CORPUS_DIR);
  ASSERT_FALSE(pairs.empty()) << "no PCK/TAB pairs under " << GLIMMET_CORPUS_DIR;
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < pairs.size() && !HasFailure(); i += Shards)
    ExpectSheetRoundTrip(pairs[i]);
}

INSTANTIATE_TEST_SUITE_P(Sets, CorpusSheets, testing::Range(0, Shards));

}  // namespace
