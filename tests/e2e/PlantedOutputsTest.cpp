// What stands at the name of a file a command creates besides the pair (the
// pictures of x and e, BMP or PNG, and the copy of the old TAB file of
// --rebuild-tab): a link, a pipe, a folder or a device there ends the
// command at once with the create's runtime error, nothing is written
// through it, and nothing waits on a pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/CaseName.h"
#include "support/FaultRuns.h"
#include "support/PlantedNames.h"
#include "support/ProgramTexts.h"
#include "support/ProgramUnderTest.h"

namespace {

// Three pictures and a TAB file that lists a fourth start inside the last
// row of picture 3: --rebuild-tab writes it anew.
FolderFiles MakeSet() {
  TempFolder folder;
  std::vector<Bytes> pictures = {SolidPicture(3, 1), SolidPicture(62, 2), SolidPicture(62, 3)};
  WriteSpriteSet(folder / "SET", pictures);
  WriteFileBytes(folder / "SET.tab", TabFile({0, 98, 2084, 4070 - 6}, 2));
  return ReadFolder(folder.Path());
}

struct CommandCase {
  std::string Name;
  std::vector<std::string> Arguments;
  std::string Created;  // the name the command creates, and shows
};

const std::vector<CommandCase> Commands = {
    {"ExtractAll", {"x", "SET"}, "SET001.bmp"},
    {"ExtractAllPng", {"--png", "x", "SET"}, "SET001.png"},
    {"ExtractOne", {"e", "SET", "2", "OUT.bmp"}, "OUT.bmp"},
    {"ExtractOnePng", {"--png", "e", "SET", "2", "OUT.png"}, "OUT.png"},
    {"RebuildTab", {"--rebuild-tab", "SET"}, "SET.tab-old"},
};

// The error of the create where each planting stands: a link's, a pipe's
// without a reader (or a device's), a folder's.
int CreateCode(const Planting& planting) {
  if (planting.Name.starts_with("Link")) return 40;
  return planting.Name == "Folder" ? 21 : 6;
}

struct Planted {
  CommandCase Command;
  Planting Plant;
  std::string Name;
};
void PrintTo(const Planted& c, std::ostream* os) { *os << c.Name; }

std::vector<Planted> Table() {
  std::vector<Planted> table;
  for (const CommandCase& command : Commands)
    for (const Planting& plant : Plantings()) table.push_back({command, plant, command.Name + "_" + plant.Name});
  return table;
}

class PlantedOutputTest : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedOutputTest, EndsWithTheCreatesErrorAndWritesNothingThroughIt) {
  const CommandCase& command = GetParam().Command;
  const Planting& plant = GetParam().Plant;
  if (ProgramRunsUnderWine() && !plant.OnWindows) GTEST_SKIP() << "wine follows links and pipes as files";
  if (plant.NeedsRoot && ::geteuid() != 0) GTEST_SKIP() << "only root makes a device";
  const FolderFiles set = MakeSet();
  TempFolder elsewhere;
  const Bytes outside = {'k', 'e', 'e', 'p'};
  WriteFileBytes(elsewhere / "profile", outside);
  TempFolder folder;
  WriteFolder(folder.Path(), set);
  plant.Plant(folder / command.Created, elsewhere / "profile");
  const std::filesystem::file_type planted = std::filesystem::symlink_status(folder / command.Created).type();

  RunOptions options;
  options.TimeoutSeconds = 20;
  const GlimmetRun run = RunGlimmet(folder.Path(), command.Arguments, options);
  char code[4];
  std::snprintf(code, sizeof code, "%03d", CreateCode(plant));
  EXPECT_EQ(run.Stdout, BannerText + "Writing " + command.Created + " ... Runtime error " + code + " at create " +
                            command.Created + ".\r\n");
  EXPECT_EQ(run.Status, CreateCode(plant));
  EXPECT_EQ(std::filesystem::symlink_status(folder / command.Created).type(), planted) << "what stands there stays";
  EXPECT_EQ(ReadFileBytes(elsewhere / "profile"), outside);
  // The pair as it was, and no other file (a link's target is listed too).
  FolderFiles after = ReadFolder(folder.Path());
  std::erase_if(after, [](const auto& file) { return file.first.starts_with(".."); });
  EXPECT_EQ(after, set);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedOutputTest, ::testing::ValuesIn(Table()), CaseName());

// The copy of the old TAB file is made new, with the TAB file's bits,
// whatever the process's mask, in place of an earlier copy.
TEST(OldTabCopy, IsANewFileWithTheTabFilesPermissionBits) {
  if (ProgramRunsUnderWine()) GTEST_SKIP() << "Windows files have no permission bits";
  const FolderFiles set = MakeSet();
  for (const mode_t mode : {mode_t{0600}, mode_t{0644}, mode_t{0664}}) {
    TempFolder folder;
    WriteFolder(folder.Path(), set);
    ASSERT_EQ(::chmod((folder / "SET.tab").c_str(), mode), 0);
    WriteFileBytes(folder / "SET.tab-old", {1, 2, 3});
    ASSERT_EQ(::chmod((folder / "SET.tab-old").c_str(), 0666), 0);
    std::filesystem::create_hard_link(folder / "SET.tab-old", folder / "EARLIER");
    const mode_t mask = ::umask(0);
    const GlimmetRun run = RunGlimmet(folder.Path(), {"--rebuild-tab", "SET"});
    ::umask(mask);
    EXPECT_EQ(run.Status, 0) << run.Stdout;
    struct stat info {};
    ASSERT_EQ(::stat((folder / "SET.tab-old").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(ReadFileBytes(folder / "SET.tab-old"), set.at("SET.tab"));
    EXPECT_EQ(ReadFileBytes(folder / "EARLIER"), (Bytes{1, 2, 3})) << "the earlier copy was written over";
  }
}

}  // namespace
