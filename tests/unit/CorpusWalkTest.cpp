// The walk of the codes and the rule of archive/IndexCheck.h over every
// PCK/TAB pair of the sprite corpus: on every set whose TAB file describes
// its PCK file, the walk and the TAB file start every picture that draws at
// the same byte, and a TAB file rebuilt from the walk is the old one, byte
// for byte, or another split of its blank pictures only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

#include "archive/CodeWalk.h"
#include "archive/IndexCheck.h"
#include "archive/RebuildIndex.h"
#include "support/CorpusPairs.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

TEST(CorpusWalk, AgreesWithEveryTabFileThatDescribesItsPckFile) {
  if (!fs::is_directory(GLIMMET_CORPUS_DIR)) GTEST_SKIP() << "no sprite corpus at " << GLIMMET_CORPUS_DIR;
  int describing = 0, exact = 0;
  std::string mismatched;
  for (const CorpusPair& pair : CorpusPairs(GLIMMET_CORPUS_DIR)) {
    const Bytes pck = ReadFileBytes(pair.Pck.string());
    const Bytes tab = ReadFileBytes(pair.Tab.string());
    const PictureIndex index = ParseIndex(tab, pck.size());
    MemorySource source(pck, pair.Pck.string());
    const IndexCheck check = CheckIndex(source, index);
    const std::string where = fs::relative(pair.Pck, GLIMMET_CORPUS_DIR).generic_string();
    if (!check.Describes()) {
      mismatched += "  " + where + ": " + std::to_string(index.Count) + " in the TAB file, " +
                    std::to_string(check.WalkedPictures) + " walked\n";
      continue;
    }
    ++describing;
    const std::set<std::uint64_t> tabStarts(index.Offsets.begin() + 1, index.Offsets.end() - 1);
    std::vector<std::uint64_t> walked;
    WalkCodes(source, pck.size(), [&](const WalkedPicture& picture) {
      walked.push_back(picture.Start);
      if (picture.Draws) {
        EXPECT_TRUE(tabStarts.contains(picture.Start)) << where << ": picture at " << picture.Start;
      }
    });
    // An empty PCK file walks as no picture, and its TAB file lists one.
    if (walked.empty()) walked.push_back(0);
    exact += std::vector<std::uint64_t>(index.Offsets.begin() + 1, index.Offsets.end() - 1) == walked;
    const PictureIndex rebuilt = RebuiltIndex(source, index);
    EXPECT_EQ(IndexBytes(rebuilt), IndexBytes(index)) << where << ": rebuilt from a TAB file that describes it";
  }
  std::cout << describing << " TAB files describe their PCK files (" << exact
            << " list exactly the walk's pictures); these do not:\n"
            << mismatched;
}

}  // namespace
