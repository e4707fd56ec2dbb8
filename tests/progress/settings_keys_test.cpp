/*
 * Compares the setting key constants, and the keys rewardGun() builds from a number, with the same
 * strings written out by hand, so a changed spelling fails here.
 */
#include "progress/settings_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Players' stored profiles hold these exact strings; a key that reads differently here has lost
// every player's value under it.
TEST(SettingsKeys, StoredProfilesKeepTheirSpelling) {
  // The literals are repeated on purpose and must not be replaced by the constants. Their uneven
  // capitals, as in unLockLevels, unlockNum and rewardgun1, are part of the stored keys.
  // rewardGun() puts the bare number at the end, so 5 gives rewardgun5.
  const std::pair<std::string, const char*> keys[] = {
      {setting::kTotalLevels, "TotalLevels"},     {setting::kSelectedLevel, "SelectedLevel"},
      {setting::kUnlockLevels, "unLockLevels"},   {setting::kUnlockNum, "unlockNum"},
      {setting::kTotalCash, "TotalCash"},         {setting::kMp5, "MP5"},
      {setting::kShotgun, "Shotgun"},             {setting::kM4Rifle, "M4Rifle"},
      {setting::kAk47, "AK47"},                   {setting::kSniperRifle, "SniperRifle"},
      {setting::kGrenades, "Grenades"},           {setting::kUnlockAllGuns, "UnlockAllGuns"},
      {setting::rewardGun(1), "rewardgun1"},      {setting::rewardGun(5), "rewardgun5"},
      {setting::kAdsCounter, "AdsCounter"},       {setting::kTutorial, "Tutorial"},
      {setting::kTutorialStart, "TutorialStart"}, {setting::kSwipeTouch, "SwipeTouch"},
      {setting::kPressFire, "PressFire"},         {setting::kPressZoom, "PressZoom"},
      {setting::kChangeWeapon, "ChangeWeapon"},   {setting::kPressGrenade, "PressGrenade"},
      {setting::kPressJump, "PressJump"},         {setting::kSensAim, "SensAim"},
      {setting::kIsSoundOn, "IsSoundOn"},         {setting::kIsMusicOn, "IsMusicOn"},
      {setting::kSkip, "skip"},                   {setting::kControlsHintShown, "ControlsHintShown"},
      {setting::kDeadEnimies, "DeadEnimies"},     {setting::kEnimiHealthDead, "EnimiHealthDead"},
      {setting::kStopRide, "StopRide"},
  };
  // The first of each pair is a std::string, so this compares the text and not two pointers.
  for (const auto& [constant, stored] : keys) EXPECT_EQ(constant, stored);
}

}  // namespace
