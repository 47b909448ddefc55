// x of each top folder of the sprite corpus with --out: every set comes in
// byte order of its path, and its block and its files are what a single-set
// x of it prints and writes (the corpus itself is only read); the summary
// and the status follow from the single runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>

#include "support/CorpusPairs.h"
#include "support/FaultRuns.h"
#include "support/ProgramTexts.h"
#include "support/RunGlimmet.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// The corpus's top folders, each a test of its own so that they run side
// by side.
const std::vector<std::string> TopFolders = {"IDT_TFTD_2042", "OXC_Factions", "XComFiles", "vigilo-confido"};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line, '\n');) lines.push_back(line + "\n");
  return lines;
}

// What a single-set x of stem printed, as the block of the same set in a
// run over its folder prints it: the pictures named in folder, the set's
// files named as set, no usage text before an error line.
std::string AsBlock(const std::string& single, const std::string& stem, const std::string& folder,
                    const std::string& set) {
  std::string text = single.substr(std::min(BannerText.size(), single.size()));
  if (const std::size_t usage = text.find(UsageText); usage != std::string::npos) text.erase(usage, UsageText.size());
  std::string block;
  for (std::string line : Lines(text)) {
    if (line.starts_with("Writing ")) line.insert(8, folder + "/");
    for (const std::string extension : {".pck", ".tab"})
      for (std::size_t at = line.find(" " + stem + extension); at != std::string::npos;
           at = line.find(" " + stem + extension, at + set.size() + 1))
        line.replace(at + 1, stem.size(), set);
    block += line;
  }
  return block;
}

class CorpusFolders : public testing::TestWithParam<std::string> {};

TEST_P(CorpusFolders, ExtractOfAFolderWritesWhatEachSetsOwnExtractWrites) {
  if (!fs::is_directory(GLIMMET_CORPUS_DIR)) GTEST_SKIP() << "no sprite corpus at " << GLIMMET_CORPUS_DIR;
  const std::string top = std::string(GLIMMET_CORPUS_DIR) + "/" + GetParam();
  std::vector<std::pair<std::string, CorpusPair>> sets;  // path below the top folder, without extension
  for (const CorpusPair& pair : CorpusPairs(top)) {
    const std::string below = fs::relative(pair.Pck, top).generic_string();
    sets.push_back({below.substr(0, below.rfind('.')), pair});
  }
  ASSERT_FALSE(sets.empty()) << "no sets under " << top;
  // Byte order of the PCK files' paths.
  std::sort(sets.begin(), sets.end(), [](const auto& a, const auto& b) {
    return fs::relative(a.second.Pck, GLIMMET_CORPUS_DIR).generic_string() <
           fs::relative(b.second.Pck, GLIMMET_CORPUS_DIR).generic_string();
  });

  TempFolder work;
  const GlimmetRun all = RunGlimmet(work.Path(), {"--out=out", "x", top}, {.TimeoutSeconds = 500});
  ASSERT_TRUE(all.Stdout.starts_with(BannerText)) << all.Stdout.substr(0, 2000);
  EXPECT_EQ(all.Stderr, "");
  const FolderFiles written = ReadFolder(work / "out");
  std::set<std::string> compared;

  std::string expected = BannerText;
  int status = 0;
  std::size_t failed = 0;
  for (const auto& [below, pair] : sets) {
    TempFolder single;
    const std::string pckName = pair.Pck.filename().string();
    fs::create_symlink(pair.Pck, single / pckName);
    fs::create_symlink(pair.Tab, single / pair.Tab.filename().string());
    const GlimmetRun run = RunGlimmet(single.Path(), {"x", pckName});
    const std::string stem = pckName.substr(0, pckName.rfind('.'));
    expected += top + "/" + below + ".pck:\r\n" + AsBlock(run.Stdout, stem, "out/" + below, top + "/" + below);
    if (run.Status != 0) {
      ++failed;
      if (status == 0) status = run.Status;
    }
    for (const std::string& name : ListFiles(single.Path())) {
      if (!name.ends_with(".bmp")) continue;
      const std::string path = below + "/" + name;
      const auto found = written.find(path);
      if (found == written.end()) {
        ADD_FAILURE() << "the run over " << top << " did not write out/" << path;
      } else if (found->second != ReadFileBytes(single / name)) {
        ADD_FAILURE() << "out/" << path << " is not what x of " << pair.Pck << " writes";
      }
      compared.insert(path);
    }
    if (HasFailure()) break;
  }
  expected += std::to_string(sets.size()) + " sets: " + std::to_string(sets.size() - failed) + " done, " +
              std::to_string(failed) + " failed.\r\n";
  if (!HasFailure()) {
    EXPECT_EQ(all.Stdout, expected);
    EXPECT_EQ(all.Status, status);
    EXPECT_EQ(written.size(), compared.size()) << "files that no single-set x writes";
  }
  std::cout << GetParam() << ": " << sets.size() << " sets, " << failed << " failed, " << written.size()
            << " files\n";
}

std::string TopFolderName(const testing::TestParamInfo<std::string>& folder) {
  std::string name = folder.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Sets, CorpusFolders, testing::ValuesIn(TopFolders), TopFolderName);

// A top folder that joins the corpus joins the list.
TEST(CorpusFolders, EveryTopFolderWithSetsIsListed) {
  if (!fs::is_directory(GLIMMET_CORPUS_DIR)) GTEST_SKIP() << "no sprite corpus at " << GLIMMET_CORPUS_DIR;
  std::vector<std::string> tops;
  for (const auto& entry : fs::directory_iterator(GLIMMET_CORPUS_DIR))
    if (entry.is_directory() && !CorpusPairs(entry.path()).empty()) tops.push_back(entry.path().filename().string());
  std::sort(tops.begin(), tops.end());
  EXPECT_EQ(tops, TopFolders);
}

}  // namespace
