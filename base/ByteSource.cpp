/*
 * Copies a range out of memory, or throws before it writes any of it.
 */
#include "base/ByteSource.h"

#include <algorithm>

#include "base/Failures.h"

void MemorySource::ReadAt(std::uint64_t position, std::span<std::uint8_t> into) {
  // Subtracting after the first test cannot wrap, as position plus size could.
  if (position > Bytes.size() || into.size() > Bytes.size() - position) throw ShortRead(Name);
  std::copy_n(Bytes.begin() + static_cast<std::ptrdiff_t>(position), into.size(), into.begin());
}
