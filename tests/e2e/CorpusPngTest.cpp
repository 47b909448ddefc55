// --png over the sprite corpus: x writes one PNG file per picture with the
// pixels of the BMP file that x writes without it, and ends as that run
// ends; and e then r of every picture of a few real sets through PNG files
// leaves the bytes that BMP files leave, and a second pass changes none.
#include <gtest/gtest.h>

#include <filesystem>

#include "bitmap/GamePalettes.h"
#include "bitmap/PngFile.h"
#include "support/CorpusPairs.h"
#include "support/RunGlimmet.h"
#include "support/TestFiles.h"
#include "support/PictureBytes.h"

namespace fs = std::filesystem;

namespace {

// The indexes of a BMP file as x writes it, top row first.
std::vector<int> BmpIndexes(const Bytes& file) {
  const std::size_t rows = (file.size() - 1078) / 32;
  std::vector<int> indexes;
  for (std::size_t r = rows; r-- > 0;)
    indexes.insert(indexes.end(), file.begin() + static_cast<long>(1078 + 32 * r),
                   file.begin() + static_cast<long>(1078 + 32 * r + 32));
  return indexes;
}

std::vector<int> PngIndexes(const std::string& path) {
  const Canvas canvas = ReadPictureBytes(ReadFileBytes(path), path, PictureFormat::Png, GameColours(Game::Xcom1));
  return std::vector<int>(canvas.Pixels.begin(), canvas.Pixels.begin() + 32 * canvas.Rows);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

void LinkPair(const CorpusPair& pair, const TempFolder& folder) {
  fs::create_symlink(pair.Pck, folder / pair.Pck.filename().string());
  fs::create_symlink(pair.Tab, folder / pair.Tab.filename().string());
}

void ExpectPngExportLikeBmpExport(const CorpusPair& pair) {
  TempFolder bmp;
  TempFolder png;
  LinkPair(pair, bmp);
  LinkPair(pair, png);
  const std::string pckName = pair.Pck.filename().string();
  const std::string where = pair.Pck.string();
  const GlimmetRun bmpRun = RunGlimmet(bmp.Path(), {"x", pckName});
  const GlimmetRun pngRun = RunGlimmet(png.Path(), {"--png", "x", pckName});
  EXPECT_EQ(pngRun.Status, bmpRun.Status) << where;
  EXPECT_EQ(pngRun.Stdout, Replaced(bmpRun.Stdout, ".bmp ... ", ".png ... ")) << where;
  EXPECT_EQ(pngRun.Stderr, "") << where;

  // Each BMP file that x reported done, and the PNG file of its name.
  const std::string prefix = "Writing ";
  const std::string suffix = ".bmp ... Done.\r\n";
  for (std::size_t at = bmpRun.Stdout.find(prefix); at != std::string::npos; at = bmpRun.Stdout.find(prefix, at + 1)) {
    const std::size_t end = bmpRun.Stdout.find(suffix, at);
    if (end == std::string::npos || bmpRun.Stdout.find("\r\n", at) < end) break;
    const std::string stem = bmpRun.Stdout.substr(at + prefix.size(), end - at - prefix.size());
    ASSERT_TRUE(PathExists(png / (stem + ".png"))) << where << ": " << stem;
    ASSERT_EQ(PngIndexes(png / (stem + ".png")), BmpIndexes(ReadFileBytes(bmp / (stem + ".bmp")))) << where << ": " << stem;
  }
}

constexpr int Shards = 8;

class CorpusPng : public testing::TestWithParam<int> {};

TEST_P(CorpusPng, ExtractAllWritesTheBmpFilesPixels) {
  if (!fs::is_directory(GLIMMET_CORPUS_DIR)) GTEST_SKIP() << "no sprite corpus at " << GLIMMET_CORPUS_DIR;
  const std::vector<CorpusPair> pairs = CorpusPairs(GLIMMET_CORPUS_DIR);
  ASSERT_FALSE(pairs.empty()) << "no PCK/TAB pairs under " << GLIMMET_CORPUS_DIR;
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < pairs.size() && !HasFailure(); i += Shards)
    ExpectPngExportLikeBmpExport(pairs[i]);
}

INSTANTIATE_TEST_SUITE_P(Sets, CorpusPng, testing::Range(0, Shards));

struct RoundTripSet {
  std::string Path;  // in the corpus, without the extension
  std::string Palette;
};
void PrintTo(const RoundTripSet& c, std::ostream* os) { *os << c.Path; }

// e then r of every picture of the set SET in folder, through a file of the
// extension (with --png for ".png").
void ExtractAndReplaceEach(const TempFolder& folder, const std::string& palette, const std::string& extension) {
  const std::uint32_t count = PictureCount(ReadFileBytes(folder / "SET.tab"), fs::file_size(folder / "SET.pck"));
  for (std::uint32_t n = 1; n <= count; ++n) {
    for (const std::string command : {"e", "r"}) {
      std::vector<std::string> arguments = {palette, command, "SET", std::to_string(n), "P" + extension};
      if (extension == ".png") arguments.insert(arguments.begin(), "--png");
      ASSERT_EQ(RunGlimmet(folder.Path(), arguments).Status, 0) << command << " " << n;
    }
  }
}

// A replacement writes each picture's code as the encoder makes it, which
// real sets do not always hold (they end a code without a closing skip, say):
// so the PNG files must give back what the BMP files give back, and a second
// pass through PNG files must change no byte.
class CorpusPngRoundTrip : public testing::TestWithParam<RoundTripSet> {};

TEST_P(CorpusPngRoundTrip, ExtractThenReplaceEveryPictureGivesBackWhatBmpFilesGiveBack) {
  const RoundTripSet& c = GetParam();
  const fs::path base = fs::path(GLIMMET_CORPUS_DIR) / c.Path;
  if (!fs::exists(base.string() + ".PCK")) GTEST_SKIP() << "no set " << base << " in the corpus";
  TempFolder png;
  TempFolder bmp;
  for (const TempFolder* folder : {&png, &bmp}) {
    CopyToWrite(base.string() + ".PCK", *folder / "SET.pck");
    CopyToWrite(base.string() + ".TAB", *folder / "SET.tab");
  }
  ExtractAndReplaceEach(png, c.Palette, ".png");
  ExtractAndReplaceEach(bmp, c.Palette, ".bmp");
  const Bytes pck = ReadFileBytes(png / "SET.pck");
  const Bytes tab = ReadFileBytes(png / "SET.tab");
  EXPECT_EQ(pck, ReadFileBytes(bmp / "SET.pck"));
  EXPECT_EQ(tab, ReadFileBytes(bmp / "SET.tab"));
  ExtractAndReplaceEach(png, c.Palette, ".png");
  EXPECT_EQ(ReadFileBytes(png / "SET.pck"), pck);
  EXPECT_EQ(ReadFileBytes(png / "SET.tab"), tab);
}

std::string RoundTripName(const testing::TestParamInfo<RoundTripSet>& info) {
  return Replaced(Replaced(info.param.Path, "/", "_"), "-", "_");
}

INSTANTIATE_TEST_SUITE_P(Sets, CorpusPngRoundTrip,
                         testing::Values(RoundTripSet{"vigilo-confido/UNITS/XCOM_0", "-1"},
                                         RoundTripSet{"IDT_TFTD_2042/UNITS/TDXCOM_0", "-2"},
                                         RoundTripSet{"XComFiles/TERRAIN/ASHENMOUNT", "-1"}),
                         RoundTripName);

}  // namespace
