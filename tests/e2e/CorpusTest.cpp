// Runs x and -2 x on every PCK/TAB pair of the sprite corpus: real sets made by
// modders, damaged ones among them. Each run must either write one sound BMP
// file per picture or end cleanly with a numbered error or a runtime error;
// it must never crash, trip a sanitizer or touch the corpus. How each run
// ends (written whole, or its error line) must be what CorpusOutcomes.txt
// says, so that a change that sends good sets to an error shows. --check
// runs on every pair too, and --rebuild-tab on a copy of it: a set whose TAB
// file describes its PCK file is left byte for byte, any other one is
// mended so that x writes every picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/LittleEndian.h"
#include "bitmap/GamePalettes.h"
#include "support/CorpusPairs.h"
#include "support/FaultRuns.h"
#include "support/ProgramTexts.h"
#include "support/RunGlimmet.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// A BMP file as x writes it: header, the palette on the 8-bit scale, 32
// pixels to a row, 1 to 62 rows, no pixel of index 255.
void ExpectSoundBmp(const std::string& path, const GamePalette& palette, const std::string& where) {
  const Bytes file = ReadFileBytes(path);
  ASSERT_GE(file.size(), 1078u + 32) << where;
  const std::size_t rows = (file.size() - 1078) / 32;
  EXPECT_EQ(file.size(), 1078 + 32 * rows) << where;
  EXPECT_TRUE(rows >= 1 && rows <= 62) << where << ": " << rows << " rows";
  EXPECT_TRUE(file[0] == 'B' && file[1] == 'M') << where;
  EXPECT_EQ(ReadDword(file, 2), file.size()) << where << ": bfSize";
  EXPECT_EQ(ReadDword(file, 10), 1078u) << where << ": bfOffBits";
  EXPECT_EQ(ReadDword(file, 14), 40u) << where << ": biSize";
  EXPECT_EQ(ReadDword(file, 18), 32u) << where << ": biWidth";
  EXPECT_EQ(ReadDword(file, 22), rows) << where << ": biHeight";
  EXPECT_EQ(ReadWord(file, 26), 1u) << where << ": biPlanes";
  EXPECT_EQ(ReadWord(file, 28), 8u) << where << ": biBitCount";
  EXPECT_EQ(ReadDword(file, 30), 0u) << where << ": biCompression";
  for (std::size_t i = 0; i < 256; ++i) {
    const Bytes entry(file.begin() + 54 + 4 * i, file.begin() + 58 + 4 * i);
    const Bytes expected = {static_cast<std::uint8_t>(4 * palette[3 * i + 2]),
                            static_cast<std::uint8_t>(4 * palette[3 * i + 1]),
                            static_cast<std::uint8_t>(4 * palette[3 * i]), 0};
    if (entry != expected) {
      ADD_FAILURE() << where << ": palette entry " << i << " differs";
      break;
    }
  }
  EXPECT_EQ(std::count(file.begin() + 1078, file.end(), 255), 0) << where << ": pixel of index 255";
}

// The last line of text without its line end; empty unless text ends with one.
std::string LastLine(const std::string& text) {
  if (!text.ends_with("\r\n")) return "";
  const std::string body = text.substr(0, text.size() - 2);
  const std::size_t newline = body.rfind('\n');
  return newline == std::string::npos ? body : body.substr(newline + 1);
}

// The number of one to three decimal digits between prefix and suffix at
// text[at], or -1 when the text does not read so there.
int NumberAfter(const std::string& text, std::size_t at, const std::string& prefix, const std::string& suffix) {
  if (text.compare(at, prefix.size(), prefix) != 0) return -1;
  const std::size_t digits = at + prefix.size();
  std::size_t i = digits;
  int value = 0;
  while (i < text.size() && i - digits < 3 && std::isdigit(static_cast<unsigned char>(text[i])))
    value = value * 10 + (text[i++] - '0');
  if (i == digits || text.compare(i, suffix.size(), suffix) != 0) return -1;
  return value;
}

struct FileStamp {
  std::uintmax_t Size;
  fs::file_time_type Time;
  bool operator==(const FileStamp&) const = default;
};

FileStamp Stamp(const fs::path& path) { return {fs::file_size(path), fs::last_write_time(path)}; }

struct Outcomes {
  int Whole = 0;
  std::map<std::string, int> Errors;  // first words of the last line -> sets
};

constexpr const char* WrittenWhole = "written whole";

// The committed outcomes: "x" or "-2 x", a tab, the PCK file's path in the
// corpus, a tab, and WrittenWhole or the last line the run printed.
std::map<std::string, std::string> ExpectedOutcomes() {
  std::ifstream in(GLIMMET_CORPUS_OUTCOMES);
  EXPECT_TRUE(in) << "cannot read " << GLIMMET_CORPUS_OUTCOMES;
  std::map<std::string, std::string> outcomes;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.starts_with("#")) continue;
    const std::size_t tab = line.rfind('\t');
    EXPECT_NE(tab, std::string::npos) << "no outcome in: " << line;
    if (tab == std::string::npos) continue;
    const std::string key = line.substr(0, tab);
    EXPECT_FALSE(outcomes.contains(key)) << "listed twice: " << key;
    outcomes[key] = line.substr(tab + 1);
  }
  return outcomes;
}

constexpr const char* CheckOption = "--check";

std::string OutcomeKey(const std::string& option, const CorpusPair& pair) {
  const std::string path = fs::relative(pair.Pck, GLIMMET_CORPUS_DIR).generic_string();
  if (option == CheckOption) return option + "\t" + path;
  return (option.empty() ? "x" : option + " x") + "\t" + path;
}

// --check on a copy of one pair, then --rebuild-tab, then, where that mended
// the TAB file, x and --check again. Returns the last line of the first
// --check, which names the TAB file's pictures and, for a TAB file that does
// not describe its PCK file, the walk's.
std::string CheckTabCommands(const CorpusPair& pair, Outcomes& outcomes) {
  TempFolder folder;
  const std::string pckName = pair.Pck.filename().string();
  CopyToWrite(pair.Pck, folder / pckName);
  CopyToWrite(pair.Tab, folder / pair.Tab.filename().string());
  const FolderFiles before = ReadFolder(folder.Path());
  const std::string where = "--check " + pair.Pck.string();

  const GlimmetRun check = RunGlimmet(folder.Path(), {CheckOption, pckName});
  EXPECT_TRUE(check.Status == 0 || check.Status == 10) << where << ": status " << check.Status << "\n" << check.Stdout;
  EXPECT_TRUE(check.Stdout.starts_with(BannerText)) << where << "\n" << check.Stdout;
  EXPECT_EQ(check.Stderr, "") << where;
  const std::string lines = check.Stdout.substr(std::min(BannerText.size(), check.Stdout.size()));
  const std::string last = LastLine(lines);
  // Every line before the last names a picture, and only a TAB file that
  // does not describe its PCK file has such lines.
  const std::size_t faultLines = std::count(lines.begin(), lines.end(), '\n') - 1;
  for (std::size_t at = 0, line = 0; line < faultLines; at = lines.find('\n', at) + 1, ++line)
    EXPECT_EQ(lines.compare(at, 8, "Picture "), 0) << where << "\n" << lines;
  EXPECT_EQ(faultLines == 0, check.Status == 0) << where << "\n" << lines;
  EXPECT_EQ(ReadFolder(folder.Path()), before) << where << ": --check changed a file";
  if (testing::Test::HasFailure()) return "";

  const GlimmetRun rebuild = RunGlimmet(folder.Path(), {"--rebuild-tab", pckName});
  EXPECT_EQ(rebuild.Status, 0) << where << "\n" << rebuild.Stdout;
  if (check.Status == 0) {
    ++outcomes.Whole;
    EXPECT_EQ(ReadFolder(folder.Path()), before) << where << ": --rebuild-tab changed a set it should leave";
    return last;
  }
  ++outcomes.Errors["status 10, mended by --rebuild-tab"];
  const GlimmetRun again = RunGlimmet(folder.Path(), {CheckOption, pckName});
  EXPECT_EQ(again.Status, 0) << where << ": after --rebuild-tab\n" << again.Stdout;
  const GlimmetRun extract = RunGlimmet(folder.Path(), {"x", pckName});
  EXPECT_EQ(extract.Status, 0) << where << ": x after --rebuild-tab\n" << extract.Stdout;
  EXPECT_EQ(extract.Stdout.find("Error"), std::string::npos) << where;
  return last;
}

// One run of x on one pair, checked line by line against the pictures the TAB
// file lists. Returns WrittenWhole or the error line the run ended with.
std::string CheckExtractAll(const CorpusPair& pair, const std::string& option, Outcomes& outcomes) {
  TempFolder folder;
  const std::string pckName = pair.Pck.filename().string();
  fs::create_symlink(pair.Pck, folder / pckName);
  fs::create_symlink(pair.Tab, folder / pair.Tab.filename().string());
  const FileStamp pckBefore = Stamp(pair.Pck);
  const FileStamp tabBefore = Stamp(pair.Tab);

  std::vector<std::string> parameters;
  if (!option.empty()) parameters.push_back(option);
  parameters.push_back("x");
  parameters.push_back(pckName);
  const GlimmetRun run = RunGlimmet(folder.Path(), parameters);
  const std::string where = option + " x " + pair.Pck.string();

  EXPECT_EQ(Stamp(pair.Pck), pckBefore) << where << ": the PCK file changed";
  EXPECT_EQ(Stamp(pair.Tab), tabBefore) << where << ": the TAB file changed";
  EXPECT_EQ(run.Stderr, "") << where << ": standard error";
  if (run.Status < 0) {
    ADD_FAILURE() << where << ": ended by signal " << -run.Status << "\n" << run.Stdout;
    return "";
  }
  if (run.Status == 126 || run.Status == 127 || !run.Stdout.starts_with(BannerText)) {
    ADD_FAILURE() << where << ": did not start\n" << run.Stdout;
    return "";
  }
  const std::string baseName = pckName.substr(0, pckName.rfind('.'));
  const std::uint32_t count = PictureCount(ReadFileBytes(pair.Tab), fs::file_size(pair.Pck));
  const GamePalette& palette = option == "-2" ? Xcom2Palette : Xcom1Palette;

  // The "Done." lines, in order from picture 1, each with its sound BMP file.
  std::size_t at = BannerText.size();
  std::set<std::string> written;
  for (std::uint32_t n = 1; n <= count; ++n) {
    const std::string name = ExtractName(baseName, n);
    const std::string line = "Writing " + name + " ... Done.\r\n";
    if (run.Stdout.compare(at, line.size(), line) != 0) break;
    at += line.size();
    written.insert(name);
    ExpectSoundBmp(folder / name, palette, where + ": " + name);
    if (testing::Test::HasFailure()) return "";
  }
  const std::string rest = run.Stdout.substr(at);

  std::string outcome = WrittenWhole;
  if (run.Status == 0) {
    EXPECT_EQ(written.size(), count) << where << ": ended with status 0 after\n" << run.Stdout;
    EXPECT_EQ(rest, "") << where;
    ++outcomes.Whole;
  } else {
    // The run ended early: the last line is its error (after error 10 the
    // line before the way to check and rebuild the TAB file), and its status
    // the error's number or code. A numbered error stands on its own line
    // after the usage text; a runtime error completes the progress line it
    // interrupted.
    const std::string hint = CheckTabHintText(baseName);
    const bool hinted = rest.ends_with("\r\n" + hint);
    const std::string line = LastLine(hinted ? rest.substr(0, rest.size() - hint.size()) : rest);
    EXPECT_EQ(hinted, line.starts_with("Error 10: ")) << where << ": " << rest;
    outcome = line;
    const std::size_t runtime = line.find("Runtime error ");
    const int number = NumberAfter(line, 0, "Error ", ": ");
    const int code = runtime == std::string::npos ? -1 : NumberAfter(line, runtime, "Runtime error ", " at ");
    if (number >= 0) {
      EXPECT_TRUE(number >= 1 && number <= 11) << where << ": " << rest;
      EXPECT_EQ(run.Status, number) << where << ": " << rest;
      ++outcomes.Errors["Error " + std::to_string(number)];
    } else if (code >= 0 && line.size() - runtime > 21 && line.compare(runtime + 17, 4, " at ") == 0 &&
               line.ends_with(".")) {
      EXPECT_EQ(run.Status, code) << where << ": " << rest;
      ++outcomes.Errors[line.substr(runtime, 17)];
    } else {
      ADD_FAILURE() << where << ": status " << run.Status << " without an error line:\n" << rest;
    }
  }

  // Nothing but the pair and the BMP files reported done, bar one file that a
  // failing write may have left.
  std::size_t others = 0;
  std::string otherNames;
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename().string();
    if (name == pckName || name == pair.Tab.filename().string() || written.contains(name)) continue;
    ++others;
    otherNames += " " + name;
  }
  EXPECT_LE(others, run.Status == 0 ? 0u : 1u) << where << ": unexpected files" << otherNames;
  return outcome;
}

// The pairs are dealt round-robin into shards, so that ctest runs them side by side.
constexpr int Shards = 8;

class Corpus : public testing::TestWithParam<std::tuple<std::string, int>> {};

TEST_P(Corpus, ExtractAllWritesEveryPictureOrEndsCleanly) {
  if (!fs::is_directory(GLIMMET_CORPUS_DIR)) GTEST_SKIP() << "no sprite corpus at " << GLIMMET_CORPUS_DIR;
  const auto& [option, shard] = GetParam();
  const std::vector<CorpusPair> pairs = CorpusPairs(GLIMMET_CORPUS_DIR);
  ASSERT_FALSE(pairs.empty()) << "no PCK/TAB pairs under " << GLIMMET_CORPUS_DIR;
  const std::map<std::string, std::string> expected = ExpectedOutcomes();
  Outcomes outcomes;
  int runs = 0;
  // Every changed outcome is listed, ready to go into the file; a fault
  // shared by many sets is reported once: the shard stops at the first set
  // that fails otherwise.
  std::string changed;
  for (std::size_t i = static_cast<std::size_t>(shard); i < pairs.size() && !HasFailure(); i += Shards, ++runs) {
    const std::string outcome =
        option == CheckOption ? CheckTabCommands(pairs[i], outcomes) : CheckExtractAll(pairs[i], option, outcomes);
    if (HasFailure()) break;
    const std::string key = OutcomeKey(option, pairs[i]);
    const auto listed = expected.find(key);
    if (listed == expected.end() || listed->second != outcome) {
      changed += key + "\t" + outcome + "\n";
      if (listed != expected.end()) changed += "  (listed: " + listed->second + ")\n";
    }
  }
  if (!changed.empty())
    ADD_FAILURE() << "outcomes that differ from " << GLIMMET_CORPUS_OUTCOMES << "; their lines now read:\n" << changed;
  std::ostringstream summary;
  summary << runs << " sets: " << outcomes.Whole << (option == CheckOption ? " described by their TAB files" : " written whole");
  for (const auto& [error, sets] : outcomes.Errors) summary << ", " << sets << " ended with " << error;
  std::cout << summary.str() << "\n";
  RecordProperty("outcomes", summary.str());
}

// A set that has left the corpus (or been renamed) leaves a line behind.
TEST(CorpusOutcomes, EveryListedSetIsThere) {
  if (!fs::is_directory(GLIMMET_CORPUS_DIR)) GTEST_SKIP() << "no sprite corpus at " << GLIMMET_CORPUS_DIR;
  std::set<std::string> present;
  for (const CorpusPair& pair : CorpusPairs(GLIMMET_CORPUS_DIR))
    for (const std::string option : {"", "-2", CheckOption}) present.insert(OutcomeKey(option, pair));
  for (const auto& [key, outcome] : ExpectedOutcomes())
    EXPECT_TRUE(present.contains(key)) << "listed in " << GLIMMET_CORPUS_OUTCOMES << " but not in the corpus: " << key;
}

std::string ShardName(const testing::TestParamInfo<Corpus::ParamType>& info) {
  const std::string& option = std::get<0>(info.param);
  return (option == CheckOption ? std::string("Check") : option == "-2" ? std::string("Xcom2") : std::string("Xcom1")) +
         "_Shard" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Sets, Corpus, testing::Combine(testing::Values("", "-2", CheckOption), testing::Range(0, Shards)),
                         ShardName);

}  // namespace
