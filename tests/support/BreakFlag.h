#pragma once
// Tests that press Ctrl-C: the program's break flag is lowered before and
// after each, so that no other test sees it raised.
#include <gtest/gtest.h>

#include "base/BreakRequest.h"

class PressesCtrlC : public testing::Test {
 protected:
  void SetUp() override { ClearBreakRequest(); }
  void TearDown() override { ClearBreakRequest(); }
};
