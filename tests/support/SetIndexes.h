#pragma once
// Indexes and PCK files of small sets, built from the pictures' bytes.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "archive/PictureIndex.h"
#include "support/Bytes.h"

// The index of a TAB file that lists starts, for a PCK file of pckSize bytes.
PictureIndex IndexOfStarts(const std::vector<std::uint64_t>& starts, std::uint64_t pckSize);

// The pieces one after the other.
Bytes Join(std::initializer_list<Bytes> pieces);
