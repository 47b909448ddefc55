/*
 * Finds PCK and TAB files that belong together and works out what the program should make of them.
 * CorpusPairs groups files by folder and lower-case name, then looks up the TAB key for each PCK
 * key. The other functions copy a set, count its pictures and name its extracted files.
 */
#include "support/CorpusPairs.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "base/LittleEndian.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
  // The cast keeps bytes above 127 from reaching tolower as negative numbers, which is undefined.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::vector<CorpusPair> CorpusPairs(const fs::path& root) {
  std::map<fs::path, std::map<std::string, std::vector<fs::path>>> byFolder;  // folder -> lower stem -> files
  std::error_code error;
  // With the error code, a root that cannot be opened gives an empty list instead of an exception.
  for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
    if (!entry.is_regular_file()) continue;
    const fs::path& path = entry.path();
    const std::string extension = Lower(path.extension().string());
    if (extension == ".pck" || extension == ".tab")
      byFolder[path.parent_path()][Lower(path.stem().string()) + extension].push_back(path);
  }
  std::vector<CorpusPair> pairs;
  for (auto& [folder, files] : byFolder)
    for (auto& [key, pcks] : files) {
      if (!key.ends_with(".pck")) continue;
      auto tabs = files.find(key.substr(0, key.size() - 4) + ".tab");
      if (tabs == files.end()) continue;
      std::sort(tabs->second.begin(), tabs->second.end());
      // PCK files whose names differ only in case all get the same TAB file.
      for (const fs::path& pck : pcks) pairs.push_back({pck, tabs->second.front()});
    }
  std::sort(pairs.begin(), pairs.end(), [](const CorpusPair& a, const CorpusPair& b) { return a.Pck < b.Pck; });
  return pairs;
}

void CopyToWrite(const fs::path& from, const fs::path& to) {
  // Throws if the target already exists.
  fs::copy_file(from, to);
  fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
}

std::uint32_t PictureCount(const Bytes& tab, std::uintmax_t pckSize) {
  const std::size_t words = tab.size() / 2;
  bool wide = false;
  // The first entry counts without being looked at, so an empty TAB file also gives 1.
  std::uint32_t count = 1;
  for (std::size_t w = 1; w < words; ++w) wide |= ReadWord(tab, 2 * w) == 0;
  if (wide && pckSize > 65535) {
    // Offset 65552 is the words 16 and 1: counting words would take it for two pictures.
    for (std::size_t d = 1; d < tab.size() / 4; ++d) count += ReadDword(tab, 4 * d) != 0;
  } else {
    // Also right for 4-byte entries of a small PCK file, whose upper words are all 0: words 0, 0,
    // 100, 0, 200, 0 give 3.
    for (std::size_t w = 1; w < words; ++w) count += ReadWord(tab, 2 * w) != 0;
  }
  return count;
}

std::string ExtractName(const std::string& baseName, std::uint32_t number, const std::string& extension) {
  std::string digits = std::to_string(number);
  // TERRAIN and 7 give TERRA007.bmp; 1234 keeps its four digits.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return baseName.substr(0, 5) + digits + extension;
}

