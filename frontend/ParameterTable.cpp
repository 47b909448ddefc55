/*
 * Copies the leading command-line words into fixed slots and looks them up by position from 1.
 */
#include "frontend/ParameterTable.h"

ParameterTable MakeParameterTable(const std::vector<std::string>& arguments) {
  ParameterTable table;
  table.Count = arguments.size();
  for (std::size_t i = 0; i < arguments.size() && i < StoredParameters; ++i)
    table.Stored[i] = arguments[i];
  return table;
}

const std::string& Parameter(const ParameterTable& table, std::size_t p) {
  // Static, so the returned reference outlives the call.
  static const std::string none;
  if (p < 1 || p > table.Count || p > StoredParameters) return none;
  return table.Stored[p - 1];
}
