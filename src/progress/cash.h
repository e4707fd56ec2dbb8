#pragma once
// The player's cash, setting::kTotalCash in the settings store. Every payment in or out goes
// through addCash, so that a rich player's total stops at the largest amount instead of wrapping
// round to a debt.
namespace cd {
class SettingsStore;
}

// total + amount, held within the range of an int.
int saturatedCash(int total, int amount);
// Adds amount (negative to spend) to the stored cash; false when the store could not save it.
bool addCash(cd::SettingsStore& store, int amount);
