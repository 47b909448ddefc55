#pragma once
// The PCK/TAB pairs of the sprite corpus, which tests read and never write.
#include <filesystem>
#include <vector>

struct CorpusPair {
  std::filesystem::path Pck;
  std::filesystem::path Tab;
};

// Every PCK file under folder with a TAB file of the same name beside it
// (case ignored; of several, the first in byte order), sorted by path.
std::vector<CorpusPair> CorpusPairs(const std::filesystem::path& folder);
