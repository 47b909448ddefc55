// --png: x and e write PNG files where they would write BMP files, r reads
// one; a PNG file r cannot take ends with its error and changes nothing.
#include <gtest/gtest.h>

#include <functional>

#include "bitmap/BmpFile.h"
#include "bitmap/GamePalettes.h"
#include "bitmap/PngFile.h"
#include "support/BmpBuilder.h"
#include "support/CaseName.h"
#include "support/PngBytes.h"
#include "support/ProgramTexts.h"
#include "support/RunGlimmet.h"
#include "support/PictureBytes.h"

namespace {

// Each picture has its own colour, and only picture 2 has three rows, so a picture put in the
// wrong place changes the set's bytes.
const std::vector<Bytes> Pictures = {SolidPicture(1, 1), SolidPicture(3, 2), SolidPicture(1, 3)};

Canvas PngCanvas(const std::string& path, const Palette& palette = GameColours(Game::Xcom1)) {
  return ReadPictureBytes(ReadFileBytes(path), path, PictureFormat::Png, palette);
}

Canvas BmpCanvas(const std::string& path, const Palette& palette = GameColours(Game::Xcom1)) {
  return ReadPictureBytes(ReadFileBytes(path), path, PictureFormat::Bmp, palette);
}

// The row counts are compared first because they bound the loop: only the first 32 × Rows
// positions count, and what lies behind them is ignored. A failed ASSERT leaves this helper at the
// first difference, but the calling test goes on.
void ExpectSamePicture(const Canvas& got, const Canvas& expected, const std::string& where) {
  ASSERT_EQ(got.Rows, expected.Rows) << where;
  // The conversion to int makes a failure print colour numbers instead of characters.
  for (std::size_t p = 0; p < 32u * expected.Rows; ++p)
    ASSERT_EQ(int{got.Pixels[p]}, int{expected.Pixels[p]}) << where << ", position " << p;
}

// The same set goes into two folders, one extracted as BMP and one as PNG, so the BMP files serve
// as the reference and the file list of the PNG folder shows that no BMP file was written beside
// them.
TEST(PngFiles, ExtractAllWritesOnePngFilePerPictureWithTheBmpFilesPixels) {
  TempFolder bmp;
  TempFolder png;
  WriteSpriteSet(bmp / "SPRITES", Pictures);
  const SpriteSet set = WriteSpriteSet(png / "SPRITES", Pictures);
  ASSERT_EQ(RunGlimmet(bmp.Path(), {"x", "SPRITES"}).Status, 0);

  const GlimmetRun run = RunGlimmet(png.Path(), {"--png", "x", "SPRITES"});
  EXPECT_EQ(run.Stdout, BannerText + "Writing SPRIT001.png ... Done.\r\nWriting SPRIT002.png ... Done.\r\n"
                                     "Writing SPRIT003.png ... Done.\r\n");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(ListFiles(png.Path()),
            (std::vector<std::string>{"SPRIT001.png", "SPRIT002.png", "SPRIT003.png", "SPRITES.pck", "SPRITES.tab"}));
  for (const std::string n : {"001", "002", "003"})
    ExpectSamePicture(PngCanvas(png / ("SPRIT" + n + ".png")), BmpCanvas(bmp / ("SPRIT" + n + ".bmp")), n);
  EXPECT_EQ(ReadFileBytes(png / "SPRITES.pck"), set.Pck);
}

TEST(PngFiles, ExtractAndReplaceGiveBackTheSetWithEitherPalette) {
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SET", Pictures);
  for (const std::string option : {"-1", "-2"}) {
    GlimmetRun run = RunGlimmet(folder.Path(), {"--png", option, "e", "SET", "2", "soldier.png"});
    EXPECT_EQ(run.Stdout, BannerText + "Writing soldier.png ... Done.\r\n");
    const Palette& palette = option == "-2" ? GameColours(Game::Xcom2) : GameColours(Game::Xcom1);
    Canvas expected;
    expected.Rows = 3;
    std::fill(expected.Pixels.begin(), expected.Pixels.begin() + 96, 2);
    ExpectSamePicture(PngCanvas(folder / "soldier.png", palette), expected, option);
    EXPECT_EQ(PngChunks(ReadFileBytes(folder / "soldier.png")).at(1).Data[3], palette[1].Red) << option;

    run = RunGlimmet(folder.Path(), {"--png", option, "r", "SET", "2", "soldier.png"});
    EXPECT_EQ(run.Stdout, BannerText + "Reading soldier.png ... Done.\r\n");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), set.Pck) << option;
    EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), set.Tab) << option;
  }
}

// The picture file's name: the one given with its extension replaced, or
// the set's; with --png, or for a name given with ".png", the extension is
// ".png", otherwise ".bmp".
TEST(PngFiles, TheFileNameTakesTheExtensionOfTheFormat) {
  struct Case {
    std::vector<std::string> Arguments;
    std::string Written;
  };
  const std::vector<Case> cases = {
      {{"--png", "e", "SET", "1", "pic.bmp"}, "pic.png"},
      {{"--png", "e", "SET", "1", "pic"}, "pic.png"},
      {{"--png", "e", "SET", "1"}, "SET.png"},
      {{"e", "SET", "1", "pic.png"}, "pic.png"},
      {{"e", "SET", "1", "pic.PNG"}, "pic.png"},
      {{"e", "SET", "1", "pic.bmp"}, "pic.bmp"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    WriteSpriteSet(folder / "SET", Pictures);
    const GlimmetRun run = RunGlimmet(folder.Path(), c.Arguments);
    EXPECT_EQ(run.Stdout, BannerText + "Writing " + c.Written + " ... Done.\r\n") << c.Written;
    EXPECT_TRUE(PathExists(folder / c.Written)) << c.Written;
  }
}

struct RefusalCase {
  std::string Name;
  // Works on a real file written by the program, so each case differs from a readable PNG only in
  // the damage it describes; ABmpFile ignores the input and returns a whole other file.
  std::function<Bytes(const Bytes&)> Spoil;  // given the file --png e writes
  std::string Ending;                        // what follows "Reading PIC.png ... "
  int Status;
};
// GoogleTest finds this through the namespace of its argument, so it has to stay beside the
// struct; it prints the name instead of the members.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

class PngRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Picture 2 is exported, spoiled and then offered as picture 1. The two differ in rows and colour,
// so a file taken by mistake would show in the PCK file.
TEST_P(PngRefusalTest, EndsWithItsErrorAndChangesNothing) {
  const RefusalCase& c = GetParam();
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SET", Pictures);
  ASSERT_EQ(RunGlimmet(folder.Path(), {"--png", "e", "SET", "2", "PIC.png"}).Status, 0);
  WriteFileBytes(folder / "PIC.png", c.Spoil(ReadFileBytes(folder / "PIC.png")));

  const GlimmetRun run = RunGlimmet(folder.Path(), {"--png", "r", "SET", "1", "PIC.png"});
  EXPECT_EQ(run.Stdout, BannerText + "Reading PIC.png ... " + c.Ending);
  EXPECT_EQ(run.Status, c.Status);
  // The limit is 65,536 KB. It catches a reader that reserves memory from a size the file merely
  // claims: a height of 0x7FFFFFFF at 32 pixels a row would ask for nearly 64 GiB.
  EXPECT_LT(run.PeakMemoryKb, 64 * 1024);
  EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), set.Pck);
  EXPECT_EQ(ReadFileBytes(folder / "SET.tab"), set.Tab);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PngRefusalTest,
    ::testing::Values(
        RefusalCase{"ABmpFile", [](const Bytes&) { return SolidPictureBmp(GameColours(Game::Xcom1), 3, 9); },
                    ErrorExit(6, "No PNG-File PIC.png"), 6},
        RefusalCase{"DamagedCrc", [](Bytes b) { b[b.size() - 16] ^= 1; return b; },
                    ErrorExit(6, "PNG-File PIC.png is damaged"), 6},
        RefusalCase{"Truncated", [](Bytes b) { b.resize(b.size() / 2); return b; },
                    ErrorExit(6, "PNG-File PIC.png is damaged"), 6},
        RefusalCase{"Wide", [](const Bytes& b) { return WithSize(b, 64, 3); },
                    ErrorExit(8, "PNG-Width of PIC.png should be 32 pixels"), 8},
        RefusalCase{"TooTall", [](const Bytes& b) { return WithSize(b, 32, 63); },
                    ErrorExit(9, "PNG-Height of PIC.png should be 1 to 62 pixels"), 9},
        RefusalCase{"HugeHeader", [](const Bytes& b) { return WithSize(b, 32, 0x7FFFFFFFu); },
                    ErrorExit(9, "PNG-Height of PIC.png should be 1 to 62 pixels"), 9},
        RefusalCase{"HugeChunkLength", [](const Bytes& b) { return WithHugeChunk(b, "zTXt"); },
                    ErrorExit(6, "PNG-File PIC.png is damaged"), 6}),
    CaseName());

// A name given with ".png" is the PNG file, also without --png: a BMP file
// of that name beside it is not read in its place.
TEST(PngFiles, AMissingFileIsNotFound) {
  TempFolder folder;
  const SpriteSet set = WriteSpriteSet(folder / "SET", Pictures);
  ASSERT_EQ(RunGlimmet(folder.Path(), {"e", "SET", "2", "PIC.bmp"}).Status, 0);
  const GlimmetRun run = RunGlimmet(folder.Path(), {"r", "SET", "1", "PIC.png"});
  EXPECT_EQ(run.Stdout, BannerText + "Reading PIC.png ... " + ErrorExit(1, "File PIC.png not found."));
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), set.Pck);
}

// A compressed text chunk that inflates to 64 MiB is skipped, not held in
// memory: the picture is read.
TEST(PngFiles, AChunkThatInflatesHugelyIsSkipped) {
  TempFolder folder;
  WriteSpriteSet(folder / "SET", Pictures);
  ASSERT_EQ(RunGlimmet(folder.Path(), {"--png", "e", "SET", "2", "PIC.png"}).Status, 0);
  // The start of a zTXt chunk: a keyword, its closing zero, and a zero for the compression method;
  // the deflated data follows.
  Bytes text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
  const Bytes packed = DeflatedZeros(64u << 20);
  text.insert(text.end(), packed.begin(), packed.end());
  std::vector<PngChunk> chunks = PngChunks(ReadFileBytes(folder / "PIC.png"));
  // Goes in at index 1 because the header chunk must stay first. There it stands before the pixel
  // data, so the reader has to get past it to reach the picture.
  chunks.insert(chunks.begin() + 1, PngChunk{"zTXt", text});
  WriteFileBytes(folder / "PIC.png", PngFile(chunks));

  const GlimmetRun run = RunGlimmet(folder.Path(), {"--png", "r", "SET", "1", "PIC.png"});
  EXPECT_EQ(run.Stdout, BannerText + "Reading PIC.png ... Done.\r\n");
  // The limit equals the inflated size of the text, 64 MiB, so a reader holding all of it would go
  // over.
  EXPECT_LT(run.PeakMemoryKb, 64 * 1024);
  // Picture 1 has become a copy of picture 2, while the other two are as before.
  EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), MakeSpriteSet({Pictures[1], Pictures[1], Pictures[2]}).Pck);
}

// Image data that goes on inflating long after its rows: 12 MB of it holds
// its one row and then 12 GiB of zeros. The reading stops inflating once
// the row is read, so r takes well under the processor time that inflating
// it all would take (a limit on processor time ends a run that inflates it,
// holding the set locked all the while); the picture is put in.
TEST(PngFiles, ImageDataThatInflatesOnPastItsRowsIsNotInflated) {
  TempFolder folder;
  WriteSpriteSet(folder / "SET", Pictures);
  Bytes row;
  for (int p = 0; p < 32; ++p) row.insert(row.end(), {static_cast<std::uint8_t>(4 * Xcom1Palette[3 * 9]),
                                                      static_cast<std::uint8_t>(4 * Xcom1Palette[3 * 9 + 1]),
                                                      static_cast<std::uint8_t>(4 * Xcom1Palette[3 * 9 + 2])});
  const Bytes data = IdatDataWithMore({row}, 12 * 1024);
  ASSERT_LT(data.size(), 15u << 20);
  std::vector<PngChunk> chunks = {{"IHDR", IhdrData(32, 1, 8, 2)}};
  for (std::size_t at = 0; at < data.size(); at += 1 << 20)
    chunks.push_back({"IDAT", Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                                    data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), at + (1 << 20))))});
  chunks.push_back({"IEND", {}});
  WriteFileBytes(folder / "PIC.png", PngFile(chunks));

  RunOptions options;
  options.ProcessorSecondsLimit = 5;
  const GlimmetRun run = RunGlimmet(folder.Path(), {"--png", "r", "SET", "1", "PIC.png"}, options);
  EXPECT_EQ(run.Stdout, BannerText + "Reading PIC.png ... Done.\r\n");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(ReadFileBytes(folder / "SET.pck"), MakeSpriteSet({SolidPicture(1, 9), Pictures[1], Pictures[2]}).Pck);
}

}  // namespace
