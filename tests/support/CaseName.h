#pragma once
// Names the cases of a table test after their Name field.
#include <gtest/gtest.h>

#include <string>

struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& param) const {
    return param.param.Name;
  }
};
