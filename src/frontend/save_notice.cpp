/*
 * Latches the time of the first failed save, then shows the notice for a fixed spell.
 */
#include "frontend/save_notice.h"

namespace cd {

std::string SaveNotice::note(bool canSave, double now) {
  if (shownAt_ < 0 && !canSave) shownAt_ = now;
  if (shownAt_ >= 0 && now - shownAt_ < kSaveNoticeSeconds) return kSaveNotice;
  return {};
}

}  // namespace cd
