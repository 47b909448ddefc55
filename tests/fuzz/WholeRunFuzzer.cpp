// A whole run of the program in a sandbox folder, on any command line and
// any PCK, TAB and BMP files, also under a file-size limit: it ends with a
// status of its own and its output in whole lines; v, x and e change no file
// and only add picture files, and folders that hold nothing else; r that
// fails changes nothing.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/BreakRequest.h"
#include "base/Failures.h"
#include "frontend/CommandLine.h"
#include "frontend/RunProgram.h"
#include "fuzz/Check.h"
#include "fuzz/FileSizeLimit.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/ProgramInSandbox.h"
#include "fuzz/Sandbox.h"
#include "support/TestFiles.h"

namespace {

constexpr std::size_t MostTabBytes = 4096;

using Folder = SandboxListing;

// Words of the command line from the input, separated by zero bytes. Each
// stays inside the sandbox (no "/", and ".." alone or as a value is "."),
// and its letters are upper case: the files are named as the program names
// them, so no case-insensitive match can differ between runs in one process.
std::vector<std::string> Words(const Bytes& line) {
  std::vector<std::string> words;
  if (!line.empty()) words.emplace_back();
  for (const std::uint8_t byte : line) {
    if (byte == 0) {
      if (words.size() == 8) break;
      words.emplace_back();
    } else if (byte != '/') {
      words.back().push_back(static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 32 : byte));
    }
  }
  for (std::string& word : words)
    if (word == ".." || word.ends_with("=..")) word.pop_back();
  return words;
}

std::optional<CommandChoice> CommandOf(const std::vector<std::string>& words) {
  RunSettings settings;
  try {
    ReadCommandAndBaseName(MakeParameterTable(words), settings);
  } catch (...) {
    return std::nullopt;
  }
  return settings.Command;
}

// A folder that x made for its pictures holds nothing else.
bool HoldsOnlyPictureFiles(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_directory() && !(entry.is_regular_file() && (name.ends_with(".bmp") || name.ends_with(".png"))))
      return false;
  }
  return true;
}

bool IsStatusOfTheProgram(int status) {
  // 0, a numbered error, no screen, Ctrl-C, or a system error number and the
  // short read and write; 199 is a failure the program did not foresee.
  return status >= 0 && status <= 255 && status != InternalFailureCode;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The program runs in the sandbox on names relative to it; the fuzzer's
  // own folders are given to it as absolute paths.
  static const bool entered = (EnterSandbox(), true);
  Check(entered, "the sandbox is entered");
  FuzzInput input({data, size});
  const bool limited = input.Byte() % 4 == 0;
  const std::uint64_t limit = limited ? input.Number(2) : 0;
  const std::uint8_t present = input.Byte();
  const std::vector<std::string> words = Words(input.Block());
  ClearSandbox();
  // S.pck, S.tab and P.bmp, each there or not. The TAB file lists at most
  // 2,048 pictures: x of a set of thousands writes thousands of files, which
  // slows the fuzzer down and shows nothing a smaller set does not.
  const char* names[] = {"S.pck", "S.tab", "P.bmp"};
  for (int f = 0; f < 3; ++f) {
    Bytes bytes = input.Block();
    if (f == 1 && bytes.size() > MostTabBytes) bytes.resize(MostTabBytes);
    if ((present >> f) & 1) WriteFileBytes(names[f], bytes);
  }
  const Folder before = SandboxContents();

  CollectedConsole console;
  SpaceBarUser user;
  EmulatedPc pc(user);
  int status = 0;
  {
    const ScopedFileSizeLimit fileSizeLimit(limited, limit);
    status = RunProgram(words, console, pc);
  }
  ClearBreakRequest();

  Check(IsStatusOfTheProgram(status), "the run ends with a status of the program's own");
  Check(console.Text.starts_with("\rGlimmet 1.0 for XCOM1/2 by J.Norrow\r\n\r\n") && console.Text.ends_with("\r\n"),
        "the output is the banner and whole lines");
  const Folder after = SandboxContents();
  const std::optional<CommandChoice> command = words.empty() ? std::nullopt : CommandOf(words);
  if (command == CommandChoice::Replace) {
    if (status != 0) Check(after == before, "a replacement that fails changes nothing");
    return 0;
  }
  // A BMP-File ending in ".PNG" makes e write a PNG file.
  const auto pictureFile = [](const std::string& name) { return name.ends_with(".bmp") || name.ends_with(".png"); };
  for (const auto& [name, bytes] : before) {
    const auto kept = after.find(name);
    Check(kept != after.end() && (kept->second == bytes || pictureFile(name)), "v, x and e change no file but picture files");
  }
  for (const auto& [name, bytes] : after) {
    const bool folder = std::filesystem::is_directory(name);
    Check(before.count(name) == 1 || (folder ? HoldsOnlyPictureFiles(name) : pictureFile(name)),
          "v, x and e add only picture files, and folders that hold nothing else");
  }
  return 0;
}
