#include "ui_fixture.h"

namespace cd::uitest {
CD_COMPONENT(UiTestProbe);
}  // namespace cd::uitest
