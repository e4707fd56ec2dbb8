#ifdef COMMANDO_HAS_FRONTEND
#include "frontend/save_notice.h"

#include <gtest/gtest.h>

namespace {

// The notice comes when saving stops working, stays a few seconds, and never comes back.
TEST(SaveNotice, ShowsOnceForAFewSecondsFromTheFirstFailure) {
  cd::SaveNotice notice;
  struct Step { bool canSave; double at; bool shown; };
  const Step steps[] = {
      {true, 0, false},   {true, 30, false},  // saving works: nothing
      {false, 40, true},  {false, 45.9, true},  // the first failure, for six seconds
      {false, 46.1, false}, {true, 50, false}, {false, 60, false},  // then never again
  };
  for (const auto& s : steps)
    EXPECT_EQ(notice.note(s.canSave, s.at).empty(), !s.shown) << "at " << s.at;
  EXPECT_EQ(cd::SaveNotice().note(false, 0), cd::kSaveNotice);
}

}  // namespace
#endif
