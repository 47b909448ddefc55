#pragma once
// The names of one folder, found without regard to ASCII case: what the
// case-insensitive lookup keeps of each folder it has read. The names lie one
// after the other in one text, and a table of their hashes finds the ones
// that differ from a name only in case, so that reading a folder of
// thousands of names and adding a name each cost a few dozen instructions a
// name, with no allocation of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Whether two names differ only in the case of ASCII letters, if at all.
bool SameButCase(std::string_view a, std::string_view b);

class FolderNames {
 public:
  void Clear();
  void Add(std::string_view name);
  // Takes out the name of exactly this spelling; false when it is not there.
  bool Remove(std::string_view name);
  // The name of exactly this spelling when it is there; else, among the
  // names that differ from it only in the case of ASCII letters, the first in
  // byte order; else empty (no folder holds an empty name).
  std::string_view Spelling(std::string_view name) const;

 private:
  struct Entry {
    std::size_t At = 0;
    std::uint32_t Length = 0;
    std::uint32_t Key = 0;  // the hash of the name in lower case
    bool Removed = false;
  };
  std::string_view NameOf(const Entry& entry) const { return std::string_view(Text).substr(entry.At, entry.Length); }
  void Place(std::uint32_t entry);

  std::string Text;
  std::vector<Entry> Entries;
  // Open addressing by Key: each slot 0 or an index into Entries plus 1; at
  // most half of them taken, so that every search meets a free one; a power
  // of two of them, so that a key masked is a slot.
  std::vector<std::uint32_t> Slots;
};
