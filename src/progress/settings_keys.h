#pragma once
// Every key the game keeps in the settings store. Players' saved profiles hold exactly these
// strings, odd spellings included ("unLockLevels", "DeadEnimies"): changing one is not a rename,
// it forgets what every player has stored under it.
#include <string>

namespace setting {

// Level progress: levels open to play, the level being played or next, and the lock icons the
// main menu hides (two more than the levels unlocked after the first).
inline constexpr const char* kTotalLevels = "TotalLevels";
inline constexpr const char* kSelectedLevel = "SelectedLevel";
inline constexpr const char* kUnlockLevels = "unLockLevels";
// Read by the level selection's lock markers; nothing writes it.
inline constexpr const char* kUnlockNum = "unlockNum";

inline constexpr const char* kTotalCash = "TotalCash";

// Weapons owned: 1 once bought or granted.
inline constexpr const char* kMp5 = "MP5";
inline constexpr const char* kShotgun = "Shotgun";
inline constexpr const char* kM4Rifle = "M4Rifle";
inline constexpr const char* kAk47 = "AK47";
inline constexpr const char* kSniperRifle = "SniperRifle";
inline constexpr const char* kGrenades = "Grenades";
inline constexpr const char* kUnlockAllGuns = "UnlockAllGuns";

// A weapon offer of the store's video buttons taken: "rewardgun1" to "rewardgun5", by button.
inline std::string rewardGun(int button) { return "rewardgun" + std::to_string(button); }
inline constexpr const char* kAdsCounter = "AdsCounter";

// The tutorial: begun, and each of its prompts answered (1 once done).
inline constexpr const char* kTutorial = "Tutorial";  // "NotDone" once a level has been opened
inline constexpr const char* kTutorialStart = "TutorialStart";
inline constexpr const char* kSwipeTouch = "SwipeTouch";
inline constexpr const char* kPressFire = "PressFire";
inline constexpr const char* kPressZoom = "PressZoom";
inline constexpr const char* kChangeWeapon = "ChangeWeapon";
inline constexpr const char* kPressGrenade = "PressGrenade";
inline constexpr const char* kPressJump = "PressJump";

// Options. The two switches read the wrong way round: 0 (or nothing stored) is on.
inline constexpr const char* kSensAim = "SensAim";
inline constexpr const char* kIsSoundOn = "IsSoundOn";
inline constexpr const char* kIsMusicOn = "IsMusicOn";

// 1 once a parachute drop has started: later drops offer their skip button.
inline constexpr const char* kSkip = "skip";
// The window's key list was shown once.
inline constexpr const char* kControlsHintShown = "ControlsHintShown";

// Written for the record and read by nothing in the game.
inline constexpr const char* kDeadEnimies = "DeadEnimies";
inline constexpr const char* kEnimiHealthDead = "EnimiHealthDead";
inline constexpr const char* kStopRide = "StopRide";

}  // namespace setting
