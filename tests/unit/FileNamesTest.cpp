#include <gtest/gtest.h>

#include "frontend/FileNames.h"
#include "platform/PathSeparators.h"

namespace {

// The extension starts at the last "." of the file-name part; a name with at
// most one "." there is cut where a cut at the first "." would cut it.
TEST(WithoutExtension, CutsTheFileNamePartOnly) {
  // A dot at the start gets no special treatment, so ".PCK" becomes empty, and a dot at the end is
  // cut alone. Dots in a folder name do not count.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SPRITES.PCK", "SPRITES"},    {"SPRITES", "SPRITES"},       {"A.B.C", "A.B"},
      {"../UNITS/XCOM_0.PCK", "../UNITS/XCOM_0"},                   {"my.sets/S", "my.sets/S"},
      {"./.hidden", "./"},           {".PCK", ""},                 {"", ""},
      {"/abs.d/x.y", "/abs.d/x"},    {"XCOM_0.edit.PCK", "XCOM_0.edit"},
      {"soldier.v2.bmp", "soldier.v2"},                             {"soldier.v2", "soldier"},
      {"a.b.c.d", "a.b.c"},          {"SPRITES.", "SPRITES"},      {"SPRITES.PCK.", "SPRITES.PCK"},
      {".hidden.pck", ".hidden"},    {"../.x.y/.hidden.pck", "../.x.y/.hidden"},
      {"..", "."},                   {"my.sets/", "my.sets/"},     {"../a.b.c/S.T.U", "../a.b.c/S.T"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(WithoutExtension(name), expected) << name;
}

TEST(ExtractAllName, GoesBesideThePckFile) {
  struct Case {
    std::string BaseName;
    std::uint32_t Number;
    std::string Expected;
  };
  // At most five characters of the file-name part are kept, then comes the number with at least
  // three digits: SPRITES and 1 give SPRIT001, while 1000 keeps all four digits. An empty
  // file-name part leaves just the number.
  const std::vector<Case> cases = {
      {"SPRITES", 1, "SPRIT001.bmp"},
      {"AB", 12, "AB012.bmp"},
      {"UNITS/SPR", 3, "UNITS/SPR003.bmp"},
      {"../UNITS/XCOM_0", 999, "../UNITS/XCOM_999.bmp"},
      {"a.b/XCOM_0", 1000, "a.b/XCOM_1000.bmp"},
      {"dir/", 2, "dir/002.bmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtractAllName(c.BaseName, c.Number, ".bmp"), c.Expected) << c.BaseName;
}

// One text for every picture of an export: each name is whole, whatever
// name came before it, a longer number or a shorter one.
TEST(ExtractAllNames, MakeEachNameAfterAnyOther) {
  ExtractAllNames names("../UNITS/XCOM_0", ".png");
  const std::vector<std::pair<std::uint32_t, std::string>> cases = {
      {1, "../UNITS/XCOM_001.png"},    {4294967295u, "../UNITS/XCOM_4294967295.png"},
      {7, "../UNITS/XCOM_007.png"},    {1000, "../UNITS/XCOM_1000.png"},
      {99, "../UNITS/XCOM_099.png"},   {0, "../UNITS/XCOM_000.png"},
  };
  for (const auto& [number, expected] : cases) EXPECT_EQ(names.Of(number), expected) << number;
}

// On Windows "\\" and the ":" of a drive end a folder name as "/" does; on
// POSIX systems both are ordinary characters of a file name.
TEST(FileNames, BackslashAndColonEndAFolderOnWindowsOnly) {
  // The platform's own list of separators picks the column, so the same table serves each system.
  const bool windows = PathSeparators.find('\\') != std::string_view::npos;
  struct Case {
    std::string Name;
    std::string OnPosix;
    std::string OnWindows;
  };
  const std::vector<Case> cut = {
      {"UNITS\\SPR.PCK", "UNITS\\SPR", "UNITS\\SPR"},
      {"my.sets\\S", "my", "my.sets\\S"},
      {"..\\UNITS\\XCOM_0.PCK", "..\\UNITS\\XCOM_0", "..\\UNITS\\XCOM_0"},
      {"a.b\\S.T.U", "a.b\\S.T", "a.b\\S.T"},
      {"C:X.PCK", "C:X", "C:X"},
      {"C:.\\X.PCK", "C:.\\X", "C:.\\X"},
      {"C:.X", "C:", "C:"},
  };
  for (const Case& c : cut) EXPECT_EQ(WithoutExtension(c.Name), windows ? c.OnWindows : c.OnPosix) << c.Name;

  // On POSIX the backslash uses up one of the five characters: ".\UNITS\XCOM_0" is a single file
  // name there and is cut to ".\UNI".
  const std::vector<Case> extracted = {
      {"UNITS\\SPR", "UNITS001.bmp", "UNITS\\SPR001.bmp"},
      {".\\UNITS\\XCOM_0", ".\\UNI001.bmp", ".\\UNITS\\XCOM_001.bmp"},
      {"C:SPRITES", "C:SPR001.bmp", "C:SPRIT001.bmp"},
      {"D:\\a/b\\XCOM_0", "D:\\a/b\\XCO001.bmp", "D:\\a/b\\XCOM_001.bmp"},
  };
  for (const Case& c : extracted) EXPECT_EQ(ExtractAllName(c.Name, 1, ".bmp"), windows ? c.OnWindows : c.OnPosix) << c.Name;
}

// The --out folder, or a folder of a set's own: the five characters and
// the number go into it, whatever folder the PCK file is in.
TEST(ExtractAllName, GoesIntoTheFolderGiven) {
  const std::string separator(1, JoiningSeparator);
  EXPECT_EQ(ExtractAllName("UNITS/XCOM_0", 7, ".png", "out"), "out" + separator + "XCOM_007.png");
  EXPECT_EQ(ExtractAllName("UNITS/XCOM_0", 7, ".bmp", "UNITS/XCOM_0"), "UNITS/XCOM_0" + separator + "XCOM_007.bmp");
  EXPECT_EQ(ExtractAllName("XCOM_0", 1, ".bmp", "."), "XCOM_001.bmp");
}

TEST(JoinPath, PutsTheNameInsideTheFolder) {
  const bool windows = PathSeparators.find('\\') != std::string_view::npos;
  const std::string separator(1, JoiningSeparator);
  struct Case {
    std::string Folder;
    std::string Name;
    std::string Expected;
  };
  std::vector<Case> cases = {
      {"", "a.bmp", "a.bmp"},
      {".", "sub/a.bmp", "sub/a.bmp"},
      {"out", "a.bmp", "out" + separator + "a.bmp"},
      {"work/out/", "sub/a.bmp", "work/out/sub/a.bmp"},
      {"out", "/tmp/a.bmp", "/tmp/a.bmp"},
      {"../out.d", "a", "../out.d" + separator + "a"},
  };
  if (windows) {
    cases.push_back({"out", "C:a.bmp", "C:a.bmp"});
    cases.push_back({"out", "\\a.bmp", "\\a.bmp"});
    cases.push_back({"C:", "a.bmp", "C:a.bmp"});
    cases.push_back({"C:\\out\\", "a.bmp", "C:\\out\\a.bmp"});
  } else {
    cases.push_back({"out", "C:a.bmp", "out/C:a.bmp"});
    cases.push_back({"out\\", "a.bmp", "out\\/a.bmp"});
  }
  for (const Case& c : cases) EXPECT_EQ(JoinPath(c.Folder, c.Name), c.Expected) << c.Folder << " + " << c.Name;
}

TEST(ExtractAllName, FiveCharactersWholeAndLongNamesWhole) {
  // The result has 248 + 1 + 12 = 261 characters and must come back whole.
  const std::string folder(248, 'f');
  EXPECT_EQ(ExtractAllName(folder + "/SPRITES", 7, ".bmp"), folder + "/SPRIT007.bmp");
  // Characters are counted, not bytes: this name is six bytes but five characters in UTF-8, so
  // nothing is cut. The literal is split because a hex escape would take in the digits that
  // follow. The next name has six characters of three bytes each and loses the last.
  EXPECT_EQ(ExtractAllName("abcd\xC3\xA9", 1, ".bmp"), "abcd\xC3\xA9" "001.bmp");
  EXPECT_EQ(ExtractAllName("dir/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE5\x90\x8D\xE5\x89\x8D", 2, ".bmp"),
            "dir/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE5\x90\x8D" "002.bmp");
}

}  // namespace
