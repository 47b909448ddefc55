#pragma once
// A small disk for the tests of a full disk: a tmpfs that root mounts for
// one test and that is unmounted again when it ends.
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t Page = 4096;

class SmallDisk {
 public:
  SmallDisk(const std::string& path, std::size_t size);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // The bytes the disk has free.
  std::uint64_t FreeBytes() const;

  const std::string Path;
  bool Mounted = false;
  std::string Failure;
};

// Writes to name until the disk takes no more, whole pages first, then bytes.
void FillDisk(const std::string& name);
