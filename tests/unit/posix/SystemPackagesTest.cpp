// A missing library's line names the package to install on Debian and on
// the systems built on it, as their os-release says.
#include <gtest/gtest.h>

#include "platform/posix/SystemPackages.h"

namespace {

TEST(DebianLike, ReadsIdAndIdLike) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\nVERSION_ID=\"12\"\n", true},
      {"NAME=\"Ubuntu\"\nID=ubuntu\nID_LIKE=debian\n", true},
      {"ID=\"linuxmint\"\nID_LIKE=\"ubuntu debian\"", true},
      {"ID=fedora\nPLATFORM_ID=\"platform:f40\"\n", false},
      {"ID=opensuse-tumbleweed\nID_LIKE=\"opensuse suse\"\n", false},
      {"ID=debianish\nNAME=debian\n", false},
      {"", false},
  };
  for (const auto& [text, debian] : cases) EXPECT_EQ(DebianLike(text), debian) << text;
}

}  // namespace
