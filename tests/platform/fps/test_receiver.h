#pragma once
// Stands in for an enemy's hit zone in the kit's tests: records what reaches it.
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/type_builder.h"
#include "platform/fps/damage_receiver.h"

namespace kittest {

class TestReceiver : public cd::Component, public cd::DamageReceiver {
 public:
  struct Hit {
    float damage;
    cd::Vec3 direction;
  };
  std::vector<Hit> hits;
  int alerts = 0;
  void ApplyDamage(float damage, cd::Vec3 direction) override { hits.push_back({damage, direction}); }
  void setAlerted() override { ++alerts; }
  static void reflect(cd::TypeBuilder<TestReceiver>& t) { t.field("alerts", &TestReceiver::alerts); }
  float total() const {
    float t = 0;
    for (const Hit& h : hits) t += h.damage;
    return t;
  }
};

}  // namespace kittest
