// The tests' start-up: the game's types register as they do when the game starts, then every test
// runs. Tests that define types of their own register them in their fixtures.
#include <gtest/gtest.h>

#include "game/register_types.h"

int main(int argc, char** argv) {
  cd::registerAllTypes();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
