#pragma once
// The PCK/TAB pairs of the sprite corpus, real sets made by modders, which
// tests read and never write.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Bytes.h"

struct CorpusPair {
  std::filesystem::path Pck;
  std::filesystem::path Tab;
};

// Every PCK file under root with a TAB file of the same name beside it (case
// ignored; of several, the first in byte order), sorted by path.
std::vector<CorpusPair> CorpusPairs(const std::filesystem::path& root);

// Copies a corpus file for a test that writes it. The corpus is often
// read-only and a copy keeps its permission bits, which only root ignores:
// the copy is made writable by its owner.
void CopyToWrite(const std::filesystem::path& from, const std::filesystem::path& to);

// The number of pictures the TAB file lists: every word after the first that
// is not 0 starts a picture. A zero word marks 4-byte entries, which a PCK file
// over 65,535 bytes reads as 32-bit offsets.
std::uint32_t PictureCount(const Bytes& tab, std::uintmax_t pckSize);

// The name x gives picture number of the set baseName: its first five
// characters, the number in at least three digits, and extension.
std::string ExtractName(const std::string& baseName, std::uint32_t number, const std::string& extension = ".bmp");
