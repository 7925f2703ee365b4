#include <gtest/gtest.h>

#include "engine/data/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Test output stays readable; tests that need the lines capture them.
  engine::Log::setConsoleLevel(engine::LogLevel::Error);
  return RUN_ALL_TESTS();
}
