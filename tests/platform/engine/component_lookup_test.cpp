#include <gtest/gtest.h>

#include "platform/engine/engine.h"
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
