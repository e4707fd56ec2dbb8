/*
 * Checks that payments clamp the cash total at the ends of the int range, first as a plain sum and
 * then through a stored balance.
 */
#include "progress/cash.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/store/settings_store.h"

namespace {

TEST(Cash, PaymentsStopAtTheEndsOfTheRangeInsteadOfWrapping) {
  struct Case { int total, amount, expected; };
  const Case cases[] = {
      {0, 100, 100},
      {2147483600, 100, INT_MAX},
      {INT_MAX, INT_MAX, INT_MAX},
      {500, -499, 1},
      {INT_MIN + 1, -5, INT_MIN},
      {INT_MAX, INT_MIN, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(saturatedCash(c.total, c.amount), c.expected) << c.total << " + " << c.amount;

  auto store = cd::SettingsStore::openInMemory();
  EXPECT_TRUE(addCash(*store, 2147483000));
  // The sum would be 353 above INT_MAX; the balance stops there and the call still reports
  // success.
  EXPECT_TRUE(addCash(*store, 1000));
  EXPECT_EQ(store->getInt("TotalCash"), INT_MAX);
}

}  // namespace
