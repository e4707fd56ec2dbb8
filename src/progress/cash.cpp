/*
 * Adds to the stored cash with a sum that stops at the limits of int.
 */
#include "progress/cash.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/store/settings_store.h"
#include "progress/settings_keys.h"

int saturatedCash(int total, int amount) {
  // Widened before adding: 2147483600 + 100 would overflow an int, but here it is clamped to
  // 2147483647.
  const int64_t sum = static_cast<int64_t>(total) + amount;
  return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool addCash(cd::SettingsStore& store, int amount) {
  return store.setInt(setting::kTotalCash, saturatedCash(store.getInt(setting::kTotalCash), amount));
}
