#include "platform/posix/FolderNames.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A hash of the name, eight bytes at a time, each with its bit 0x20 set: an
// ASCII letter's case is that bit, so names that differ only in case meet
// (and a few others, which the comparison then tells apart).
std::uint32_t KeyOf(std::string_view name) {
  constexpr std::uint64_t CaseBits = 0x2020202020202020u;
  std::uint64_t key = name.size();
  for (std::size_t at = 0; at < name.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + at, std::min<std::size_t>(8, name.size() - at));
    key = (key ^ (word | CaseBits)) * 0x9E3779B97F4A7C15u;
  }
  // A product carries a byte's difference only upwards: the last steps of
  // MurmurHash3 bring every bit down into the low ones that pick a slot.
  key ^= key >> 33;
  key *= 0xFF51AFD7ED558CCDu;
  key ^= key >> 33;
  return static_cast<std::uint32_t>(key);
}

constexpr std::size_t FirstSlots = 64;

}  // namespace

bool SameButCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

void FolderNames::Clear() {
  Text.clear();
  Entries.clear();
  std::fill(Slots.begin(), Slots.end(), 0u);
}

void FolderNames::Place(std::uint32_t entry) {
  const std::size_t mask = Slots.size() - 1;
  std::size_t slot = Entries[entry].Key & mask;
  while (Slots[slot] != 0) slot = (slot + 1) & mask;
  Slots[slot] = entry + 1;
}

void FolderNames::Add(std::string_view name) {
  if (name.empty()) return;
  Entries.push_back(Entry{Text.size(), static_cast<std::uint32_t>(name.size()), KeyOf(name), false});
  Text.append(name);
  if (2 * Entries.size() <= Slots.size()) return Place(static_cast<std::uint32_t>(Entries.size() - 1));
  Slots.assign(std::bit_ceil(std::max(FirstSlots, 4 * Entries.size())), 0u);
  for (std::uint32_t e = 0; e < Entries.size(); ++e) Place(e);
}

bool FolderNames::Remove(std::string_view name) {
  if (Slots.empty()) return false;
  const std::uint32_t key = KeyOf(name);
  const std::size_t mask = Slots.size() - 1;
  for (std::size_t slot = key & mask; Slots[slot] != 0; slot = (slot + 1) & mask) {
    Entry& entry = Entries[Slots[slot] - 1];
    if (entry.Key == key && !entry.Removed && NameOf(entry) == name) {
      // The entry stays in its slot, so that the names placed after it are
      // still found.
      entry.Removed = true;
      return true;
    }
  }
  return false;
}

std::string_view FolderNames::Spelling(std::string_view name) const {
  if (Slots.empty()) return {};
  const std::uint32_t key = KeyOf(name);
  const std::size_t mask = Slots.size() - 1;
  std::string_view chosen;
  for (std::size_t slot = key & mask; Slots[slot] != 0; slot = (slot + 1) & mask) {
    const Entry& entry = Entries[Slots[slot] - 1];
    if (entry.Key != key || entry.Removed) continue;
    const std::string_view other = NameOf(entry);
    if (other == name) return other;
    if (SameButCase(other, name) && (chosen.empty() || other < chosen)) chosen = other;
  }
  return chosen;
}
