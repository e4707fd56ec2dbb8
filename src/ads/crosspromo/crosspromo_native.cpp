#include "ads/crosspromo/crosspromo_native.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"

namespace {
int calls = 0;
}

void NativeCrossPromo::Call(const std::string& activity) {
  ++calls;
  cd::Log::info(std::string(kClassName) + ".Call(" + activity + ")");
}

int NativeCrossPromo::callCount() { return calls; }

void crosspromo_native::launch() {
  // The activity the game runs in; on the phone this is the player's current activity.
  NativeCrossPromo::Call(engine().services().applicationId + "/MainActivity");
}

void crosspromo_native::reflect(cd::TypeBuilder<crosspromo_native>& t) { t.op("launch", &crosspromo_native::launch); }

