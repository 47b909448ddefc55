// The loop over several sets: a block per set, each failure ending its own
// set, Ctrl-C ending them all, the summary, and the first failure's status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Failures.h"
#include "frontend/EachSet.h"
#include "platform/PathSeparators.h"

namespace {

class TextConsole final : public Console {
 public:
  void Write(std::string_view text) override { Text += text; }
  std::string Text;
};

// A path as the program joins its parts.
std::string Separated(const std::string& path) {
  std::string native = path;
  for (char& c : native)
    if (c == '/') c = JoiningSeparator;
  return native;
}

SetWords ThreeSets() {
  SetWords sets;
  sets.Sets = {{"UFO/UNITS/A", Separated("UNITS/A")}, {"UFO/UNITS/B", Separated("UNITS/B")}, {"UFO/C", "C"}};
  sets.Several = true;
  return sets;
}

TEST(RunEachSet, EndsEachFailingSetAloneAndReturnsTheFirstFailure) {
  RunSettings settings;
  settings.Command = CommandChoice::ExtractAll;
  TextConsole console;
  std::vector<std::string> seen;
  const int status = RunEachSet(ThreeSets(), settings, console, [&](RunSettings& one) {
    seen.push_back(one.BaseName + " in " + one.PictureFolder);
    if (one.BaseName == "UFO/UNITS/A") throw NumberedError{ErrorNumber::PictureDamaged, "7", RefusedFile::Bmp, "hint"};
    if (one.BaseName == "UFO/UNITS/B") throw FileError{28, "write", "B001.bmp"};
    return 0;
  });
  EXPECT_EQ(status, 10);
  EXPECT_EQ(console.Text,
            "UFO/UNITS/A.pck:\r\nError 10: Picture 7 is damaged\r\nhint\r\n"
            "UFO/UNITS/B.pck:\r\nRuntime error 028 at write B001.bmp.\r\n"
            "UFO/C.pck:\r\n"
            "3 sets: 1 done, 2 failed.\r\n");
  // Each set's pictures go into a folder named after it, beside its PCK file.
  EXPECT_EQ(seen, (std::vector<std::string>{"UFO/UNITS/A in UFO/UNITS/A", "UFO/UNITS/B in UFO/UNITS/B",
                                            "UFO/C in UFO/C"}));
}

TEST(RunEachSet, OutPutsEachSetsFolderAtItsPathBelowTheWord) {
  RunSettings settings;
  settings.Command = CommandChoice::ExtractAll;
  settings.OutputFolder = "work";
  TextConsole console;
  std::vector<std::string> folders;
  EXPECT_EQ(RunEachSet(ThreeSets(), settings, console,
                       [&](RunSettings& one) {
                         folders.push_back(one.PictureFolder);
                         return 0;
                       }),
            0);
  EXPECT_EQ(folders, (std::vector<std::string>{Separated("work/UNITS/A"), Separated("work/UNITS/B"),
                                               Separated("work/C")}));
  EXPECT_TRUE(console.Text.ends_with("\r\n3 sets: 3 done, 0 failed.\r\n")) << console.Text;
}

// --check counts the sets it finds described; the status is the first
// one's that is not.
TEST(RunEachSet, CheckCountsTheSetsDescribed) {
  RunSettings settings;
  settings.Command = CommandChoice::CheckTab;
  TextConsole console;
  int run = 0;
  EXPECT_EQ(RunEachSet(ThreeSets(), settings, console, [&](RunSettings& one) {
              EXPECT_EQ(one.PictureFolder, "");
              return ++run == 1 ? 0 : 10;
            }),
            10);
  EXPECT_EQ(console.Text, "UFO/UNITS/A.pck:\r\nUFO/UNITS/B.pck:\r\nUFO/C.pck:\r\n3 sets: 1 described, 2 not.\r\n");

  SetWords one;
  one.Sets = {{"A", "A"}};
  TextConsole single;
  EXPECT_EQ(RunEachSet(one, settings, single, [](RunSettings&) { return 0; }), 0);
  EXPECT_EQ(single.Text, "A.pck:\r\n1 set: 1 described, 0 not.\r\n");
}

// Ctrl-C, and any failure that is not one set's, ends the whole run at once.
TEST(RunEachSet, CtrlCEndsEverySet) {
  RunSettings settings;
  settings.Command = CommandChoice::RebuildTab;
  TextConsole console;
  int run = 0;
  EXPECT_THROW(RunEachSet(ThreeSets(), settings, console,
                          [&](RunSettings&) -> int {
                            if (++run == 2) throw BreakRequested{};
                            return 0;
                          }),
               BreakRequested);
  EXPECT_EQ(run, 2);
  EXPECT_EQ(console.Text, "UFO/UNITS/A.pck:\r\nUFO/UNITS/B.pck:\r\n");
}

}  // namespace
