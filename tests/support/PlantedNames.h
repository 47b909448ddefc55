#pragma once
// What a test plants where a file of the program goes, to see that the
// program neither follows, writes through, waits on nor deletes it: anything
// but a regular file. POSIX only: the tests that run the Windows build under
// wine skip what wine does not show as Windows would.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

struct Planting {
  std::string Name;
  bool OnWindows;  // wine sees a folder as Windows does, links and pipes not
  bool NeedsRoot;  // only root makes a device
  // Plants it at path; outside is a file of another folder a link may lead to.
  void (*Plant)(const std::string& path, const std::string& outside);
};
inline void PrintTo(const Planting& c, std::ostream* os) { *os << c.Name; }

// A link to a file elsewhere, a link to nothing, a pipe without a reader, a
// folder, a device.
inline const std::vector<Planting>& Plantings() {
  static const std::vector<Planting> plantings = {
      {"LinkToAFileElsewhere", false, false,
       [](const std::string& path, const std::string& outside) { std::filesystem::create_symlink(outside, path); }},
      {"LinkToNothing", false, false,
       [](const std::string& path, const std::string&) { std::filesystem::create_symlink("NOWHERE", path); }},
      {"PipeWithoutAReader", false, false,
       [](const std::string& path, const std::string&) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); }},
      {"Folder", true, false,
       [](const std::string& path, const std::string&) { std::filesystem::create_directory(path); }},
      {"Device", false, true,
       [](const std::string& path, const std::string&) {
         ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
       }},
  };
  return plantings;
}
