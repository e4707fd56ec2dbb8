#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

using namespace cd;

// A final type is looked up by the type its components carry: it must find them however they
// were made (by type, by the registry's name as scene files do, by copying), skip one that is
// going, and agree with the lookup of a base type.
TEST(ComponentLookup, AFinalTypeIsFoundHoweverItsComponentWasMade) {
  EngineOptions o;
  o.clock = std::make_shared<ManualClock>();
  Engine engine(std::move(o));
  Object& panel = engine.createObject("Panel");
  Canvas& first = engine.addComponent<Canvas>(panel);
  auto& byName = static_cast<Canvas&>(engine.addComponent(panel, *TypeRegistry::find("Canvas")));
  engine.addComponent<Image>(panel);
  EXPECT_EQ(panel.getComponent<Canvas>(), &first);
  EXPECT_EQ(panel.getComponents<Canvas>(), (std::vector<Canvas*>{&first, &byName}));
  EXPECT_EQ(panel.getComponent<Image>(), panel.getComponent<Graphic>());
  EXPECT_EQ(panel.getComponent<Text>(), nullptr);

  Object* copy = engine.instantiate(panel, {}, {});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getComponents<Canvas>().size(), 2u);
  EXPECT_NE(copy->getComponent<Canvas>(), &first);

  engine.destroy(first);
  engine.step(1.0 / 60);
  EXPECT_EQ(panel.getComponent<Canvas>(), &byName);
}

namespace {
// Classes whose parts do not start where their Component part does, as a widget that takes
// presses is laid out: the interface first, then the component, then a subclass registered
// straight on Component, as a script may be.
struct Pressable {
  virtual ~Pressable() = default;
  int presses = 0;
};
struct Sized {
  virtual ~Sized() = default;
  float size = 0;
};
class Knob : public Pressable, public Component {
 public:
  int turns = 0;
};
class BigKnob : public Sized, public Knob {};
class Plate : public Component {};
}  // namespace

// Looking a component up as a base or an interface answers what dynamic_cast answers, each time it
// is asked of a class (the first time and from then on), for classes laid out in any order.
TEST(ComponentLookup, ABaseOrAnInterfaceIsFoundAsDynamicCastFindsIt) {
  registerComponent<Knob>("LookupKnob");
  registerComponent<BigKnob>("LookupBigKnob");
  registerComponent<Plate>("LookupPlate");
  EngineOptions o;
  o.clock = std::make_shared<ManualClock>();
  Engine engine(std::move(o));
  Object& panel = engine.createObject("Panel");
  Component* parts[] = {&engine.addComponent<Plate>(panel), &engine.addComponent<Knob>(panel),
                        &engine.addComponent<BigKnob>(panel), &engine.addComponent<Plate>(panel),
                        &engine.addComponent<BigKnob>(panel)};
  for (int round = 0; round < 2; ++round) {
    for (Component* c : parts) {
      EXPECT_EQ(componentAs<Pressable>(c), dynamic_cast<Pressable*>(c));
      EXPECT_EQ(componentAs<Sized>(c), dynamic_cast<Sized*>(c));
      EXPECT_EQ(componentAs<Knob>(c), dynamic_cast<Knob*>(c));
      EXPECT_EQ(componentAs<const Knob>(c), dynamic_cast<const Knob*>(c));
      EXPECT_EQ(componentAs<Plate>(c), dynamic_cast<Plate*>(c));
    }
  }
  // The parts found are the parts themselves, not just somewhere inside them.
  auto* big = static_cast<BigKnob*>(parts[2]);
  big->presses = 3;
  big->size = 2;
  EXPECT_EQ(componentAs<Pressable>(parts[2])->presses, 3);
  EXPECT_EQ(componentAs<Sized>(parts[2])->size, 2);
  EXPECT_EQ(panel.getComponents<Knob>(), (std::vector<Knob*>{static_cast<Knob*>(parts[1]), big, static_cast<BigKnob*>(parts[4])}));
  EXPECT_EQ(panel.getComponent<Plate>(), parts[0]);
  EXPECT_EQ(componentAs<Pressable>(nullptr), nullptr);
}
