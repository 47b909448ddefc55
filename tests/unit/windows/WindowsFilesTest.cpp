// The Windows file layer: the same behaviour as the POSIX one where the
// systems allow it, the Linux error numbers in its failures, and bytes that
// pass through untouched.
#include <gtest/gtest.h>

#include <windows.h>
#undef CreateFile

#include <filesystem>
#include <limits>

#include "base/Failures.h"
#include "platform/Files.h"
#include "platform/windows/SystemErrors.h"
#include "support/TestFiles.h"

namespace {

// The failure that call raises; a call that does not fail fails the test.
template <typename Call>
FileError FailureOf(Call call) {
  // Only FileError is caught; any other exception leaves through here and fails the test under its
  // own message.
  try {
    call();
  } catch (const FileError& error) {
    return error;
  }
  // ADD_FAILURE records the failure without returning, so a default FileError still reaches the
  // caller and its remaining comparisons run too.
  ADD_FAILURE() << "no FileError";
  return {};
}

// Another program that holds a file open without sharing it.
class HeldFile {
 public:
  // Share mode 0 refuses every other open of the file, even from this same process, until the
  // handle closes.
  explicit HeldFile(const std::string& name)
      : Handle(::CreateFileW(std::filesystem::path(name).wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                             nullptr)) {}
  ~HeldFile() { ::CloseHandle(Handle); }
  // A copy would close the same handle a second time.
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, not as a null handle.
  bool Holds() const { return Handle != INVALID_HANDLE_VALUE; }

 private:
  HANDLE Handle;
};

TEST(LinuxErrorCode, NamesEachFailureAsLinuxDoes) {
  // Several Windows codes fold into one Linux number: 2 is ENOENT, 13 EACCES, 28 ENOSPC. The last
  // three rows have no counterpart in the table and must fall back to OtherSystemErrorCode, even
  // at the largest DWORD.
  const std::pair<DWORD, int> cases[] = {
      {ERROR_FILE_NOT_FOUND, 2},         {ERROR_PATH_NOT_FOUND, 2},
      {ERROR_INVALID_NAME, 2},           {ERROR_ACCESS_DENIED, 13},
      {ERROR_SHARING_VIOLATION, 13},     {ERROR_LOCK_VIOLATION, 13},
      {ERROR_DISK_FULL, 28},             {ERROR_HANDLE_DISK_FULL, 28},
      {1295 /* quota exceeded */, 28},   {ERROR_FILE_TOO_LARGE, 27},
      {ERROR_WRITE_PROTECT, 30},         {ERROR_FILENAME_EXCED_RANGE, 36},
      {ERROR_CRC, OtherSystemErrorCode}, {ERROR_GEN_FAILURE, OtherSystemErrorCode},
      {0xFFFFFFFF, OtherSystemErrorCode},
  };
  for (const auto& [windows, linux] : cases) EXPECT_EQ(LinuxErrorCode(windows), linux) << windows;
}

TEST(WindowsFiles, FailuresCarryTheLinuxCode) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "DIR.tab");
  WriteFileBytes(folder / "HELD.pck", {1});
  WriteFileBytes(folder / "FILE", {1});
  // Declared after folder, so the handle closes before folder is destroyed.
  const HeldFile holder(folder / "HELD.pck");
  // Without the exclusive handle, the two held-file rows below would have nothing to refuse them.
  ASSERT_TRUE(holder.Holds());

  struct Case {
    const char* What;
    FileError Expected;
    FileError Got;
  };
  // Each FailureOf runs while the array is being built, so all calls are over, in row order,
  // before the first comparison. The folder rows expect 21 (EISDIR) and the rows with a path
  // through a file 20 (ENOTDIR), numbers that no row of the LinuxErrorCode test yields.
  const Case cases[] = {
      {"missing file", {2, "open", folder / "NONE.tab"}, FailureOf([&] { OpenForReading(folder / "NONE.tab"); })},
      {"missing folder", {2, "create", folder / "NONE/X.bmp"}, FailureOf([&] { CreateFile(folder / "NONE/X.bmp"); })},
      {"folder to update", {21, "open", folder / "DIR.tab"}, FailureOf([&] { OpenForUpdate(folder / "DIR.tab"); })},
      {"folder to create", {21, "create", folder / "DIR.tab"}, FailureOf([&] { CreateFile(folder / "DIR.tab"); })},
      {"path through a file", {20, "create", folder / "FILE\\X.bmp"},
       FailureOf([&] { CreateFile(folder / "FILE\\X.bmp"); })},
      {"path through a file, deeper", {20, "open", folder / "FILE/A/B.pck"},
       FailureOf([&] { OpenForReading(folder / "FILE/A/B.pck"); })},
      {"held file", {13, "open", folder / "HELD.pck"}, FailureOf([&] { OpenForUpdate(folder / "HELD.pck"); })},
      {"held file removed", {13, "remove", folder / "HELD.pck"}, FailureOf([&] { RemoveFile(folder / "HELD.pck"); })},
      {"missing file removed", {2, "remove", folder / "NONE"}, FailureOf([&] { RemoveFile(folder / "NONE"); })},
      {"name not UTF-8", {2, "open", folder / "\xff.pck"}, FailureOf([&] { OpenForReading(folder / "\xff.pck"); })},
      {"more room than any disk has", {28, "write", folder / "FILE"}, FailureOf([&] {
         // The open must succeed here, so that the failure comes from ReserveRoom and carries
         // "write" as its operation.
         FileHandle file = OpenForUpdate(folder / "FILE");
         ReserveRoom(file, std::uint64_t{1} << 62);
       })},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Got.Code, c.Expected.Code) << c.What;
    EXPECT_EQ(c.Got.Operation, c.Expected.Operation) << c.What;
    EXPECT_EQ(c.Got.Name, c.Expected.Name) << c.What;
  }
  // The refused reservation must leave both the length and the content of FILE as they were.
  EXPECT_EQ(ReadFileBytes(folder / "FILE"), Bytes{1});
}

// No text mode anywhere: CR LF stays CR LF, and 0x1A ends no read.
TEST(WindowsFiles, BytesPassUntouched) {
  TempFolder folder;
  // Text mode would shorten CR LF to LF on reading and take 0x1A for the end of the file; both
  // occur here with more bytes after them.
  const Bytes bytes = {'\r', '\n', 0x1A, '\n', 0, '\r', 0x1A, 0xFF};
  FileHandle out = CreateFile(folder / "RAW.bmp");
  WriteBytes(out, bytes);
  CloseFile(out);
  EXPECT_EQ(ReadFileBytes(folder / "RAW.bmp"), bytes);

  FileHandle in = OpenForReading(folder / "RAW.bmp");
  EXPECT_EQ(FileSize(in), bytes.size());
  Bytes back(bytes.size());
  ReadBytes(in, back);
  EXPECT_EQ(back, bytes);
  Bytes tail(4);
  // Offset 4 of 8 leaves exactly the four bytes 0, CR, 0x1A and 0xFF, so the read ends right at
  // the end of the file.
  ReadBytesAt(in, 4, tail);
  EXPECT_EQ(tail, Bytes(bytes.begin() + 4, bytes.end()));
  Bytes more(1);
  // All 8 bytes have been read, so asking for one more is an error for ReadBytes, while
  // ReadBytesUpTo below reports a count of 0 instead.
  EXPECT_EQ(FailureOf([&] { ReadBytes(in, more); }).Code, ShortReadCode);
  EXPECT_EQ(ReadBytesUpTo(in, 100, more), 0u) << "a read past the end finds nothing";
  CloseFile(in);
}

TEST(WindowsFiles, UnicodeNamesAreUtf8Inside) {
  TempFolder folder;
  // A hex escape runs on to the first character that is no hex digit. The 'n' and the '.' end
  // theirs here; a letter from a to f in their place would be swallowed.
  const std::string name = folder / "\xc3\x9cnits \xc3\x9f\xe2\x82\xac.bmp";  // "Ünits ß€.bmp"
  FileHandle file = CreateFile(name);
  WriteBytes(file, Bytes{7});
  // Closed before the size is checked through std::filesystem. That check uses a wide name, so a
  // wrong conversion made alike by CreateFile and FileExists would still show.
  CloseFile(file);
  EXPECT_TRUE(FileExists(name));
  const std::filesystem::path wide = std::filesystem::path(folder.Path()) / L"\u00dcnits \u00df\u20ac.bmp";
  EXPECT_TRUE(std::filesystem::exists(wide));
  EXPECT_EQ(std::filesystem::file_size(wide), 1u);
}

// A device opens as a file does, but holds no sprite set.
TEST(WindowsFiles, DevicesAreNoFiles) {
  // NUL names the device in any folder and in either case, so no temporary folder is needed.
  EXPECT_FALSE(FileExists("NUL"));
  EXPECT_FALSE(FileExists("nul"));
}

// The file system matches names without regard to case: a name is used as
// given, and a file of another case is the same file.
TEST(WindowsFiles, NamesOfAnyCaseAreTheFileThere) {
  TempFolder folder;
  // Ten bytes, so that the single byte written later also proves that CreateFile empties an
  // existing file.
  WriteFileBytes(folder / "SPRIT001.BMP", Bytes(10, 1));
  EXPECT_EQ(FindName(folder / "sprit001.bmp"), folder / "sprit001.bmp");
  FileHandle file = CreateFile(folder / "SPRIT001.bmp");
  WriteBytes(file, Bytes{7});
  CloseFile(file);
  // Creating under another spelling reuses the entry, which keeps the case it was first given.
  EXPECT_EQ(ListFiles(folder.Path()), std::vector<std::string>{"SPRIT001.BMP"});
  EXPECT_EQ(ReadFileBytes(folder / "SPRIT001.BMP"), Bytes{7});
  RemoveFile(folder / "Sprit001.Bmp");
  EXPECT_EQ(ListFiles(folder.Path()), std::vector<std::string>{});
}

// The probe that shows a folder takes new files leaves nothing behind.
TEST(WindowsFiles, CreateRefusalProbesTheFolder) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "UNITS");
  WriteFileBytes(folder / "FILE", {1});
  // 0 means no refusal; both separators must lead to the same folder.
  EXPECT_EQ(CreateRefusal(folder / "UNITS\\XCOM_0.tab"), 0);
  EXPECT_EQ(CreateRefusal(folder / "UNITS/XCOM_0.tab"), 0);
  EXPECT_EQ(CreateRefusal(folder / "NONE\\XCOM_0.tab"), 2);
  EXPECT_EQ(CreateRefusal(folder / "FILE\\XCOM_0.tab"), 20);
  // UNITS exists but is not listed, since ListFiles names files and leaves folders out.
  EXPECT_EQ(ListFiles(folder.Path()), std::vector<std::string>{"FILE"});
}

// The largest 64-bit value stands for no limit, so no size can exceed it.
TEST(WindowsFiles, NoFileSizeLimit) { EXPECT_EQ(FileSizeLimit(), std::numeric_limits<std::uint64_t>::max()); }

}  // namespace
