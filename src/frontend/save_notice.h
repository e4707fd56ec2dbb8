#pragma once
// The window's notice that progress cannot be saved. The player is told once a session, for a
// few seconds, as soon as the settings store cannot save (from the start with a read-only store,
// or at the first set that fails); later failures are in the log only.
#include <string>

namespace cd {

inline constexpr double kSaveNoticeSeconds = 6;
inline constexpr const char* kSaveNotice = "Progress cannot be saved: what you do now will be lost when the game closes";

class SaveNotice {
 public:
  // The line to show at `now` (seconds on any steady clock), or "" for none.
  std::string note(bool canSave, double now);

 private:
  double shownAt_ = -1;
};

}  // namespace cd
