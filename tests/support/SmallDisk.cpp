/*
 * Mounts a tmpfs of a given size, measures its free space and fills it; a failed mount is recorded
 * in Failure, not thrown.
 */
#include "support/SmallDisk.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "support/Bytes.h"

SmallDisk::SmallDisk(const std::string& path, std::size_t size) : Path(path) {
  std::filesystem::create_directory(path);
  const std::string options = "size=" + std::to_string(size);
  if (::mount("glimmet-test", path.c_str(), "tmpfs", 0, options.c_str()) == 0)
    Mounted = true;
  else
    Failure = std::strerror(errno);
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH unmounts even while files on the disk are open.
  if (Mounted) ::umount2(Path.c_str(), MNT_DETACH);
}

std::uint64_t SmallDisk::FreeBytes() const {
  struct statvfs disk {};
  if (::statvfs(Path.c_str(), &disk) != 0) return 0;
  return std::uint64_t{disk.f_bavail} * disk.f_frsize;
}

void FillDisk(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  // Unbuffered, so that fwrite reports a full disk at once, not at a later flush.
  std::setvbuf(file, nullptr, _IONBF, 0);
  const Bytes page(Page, 0);
  while (std::fwrite(page.data(), 1, page.size(), file) == page.size()) {
  }
  // Single bytes take up what room is too small for a page.
  while (std::fwrite(page.data(), 1, 1, file) == 1) {
  }
  std::fclose(file);
}
