#pragma once
// Cross-promotion handed over to the phone package's own promotion screen. Away from the phone the
// package's class is stood in for by NativeCrossPromo, which logs the call and counts it.
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

// The phone package's promotion class: one static operation, given the current activity.
struct NativeCrossPromo {
  static constexpr const char* kClassName = "io.commandodrop.promo.CrossPromo";
  static void Call(const std::string& activity);
  static int callCount();
};

class crosspromo_native : public cd::Component {
 public:
  void onStart() override { launch(); }
  void launch();
  static void reflect(cd::TypeBuilder<crosspromo_native>& t);
};
