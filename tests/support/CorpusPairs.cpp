#include "support/CorpusPairs.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::vector<CorpusPair> CorpusPairs(const fs::path& folder) {
  std::map<fs::path, std::map<std::string, std::vector<fs::path>>> byFolder;  // folder -> lower stem -> files
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    if (!entry.is_regular_file()) continue;
    const fs::path& path = entry.path();
    const std::string extension = Lower(path.extension().string());
    if (extension == ".pck" || extension == ".tab")
      byFolder[path.parent_path()][Lower(path.stem().string()) + extension].push_back(path);
  }
  std::vector<CorpusPair> pairs;
  for (auto& [parent, files] : byFolder)
    for (auto& [key, pcks] : files) {
      if (!key.ends_with(".pck")) continue;
      auto tabs = files.find(key.substr(0, key.size() - 4) + ".tab");
      if (tabs == files.end()) continue;
      std::sort(tabs->second.begin(), tabs->second.end());
      for (const fs::path& pck : pcks) pairs.push_back({pck, tabs->second.front()});
    }
  std::sort(pairs.begin(), pairs.end(), [](const CorpusPair& a, const CorpusPair& b) { return a.Pck < b.Pck; });
  return pairs;
}
