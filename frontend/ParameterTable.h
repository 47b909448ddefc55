#pragma once
// The words of the command line. Only the first five are kept, each whole,
// but every test against the number of words uses all of them.
#include <array>
#include <string>
#include <vector>

inline constexpr std::size_t StoredParameters = 5;

struct ParameterTable {
  std::array<std::string, StoredParameters> Stored;
  std::size_t Count = 0;
};

ParameterTable MakeParameterTable(const std::vector<std::string>& arguments);

// Parameter p, counted from 1; an empty text for a position beyond those given.
const std::string& Parameter(const ParameterTable& table, std::size_t p);
