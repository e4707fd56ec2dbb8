#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/type_info.h"

using namespace cd;

namespace {

class NeverRegistered : public Component {};
class Twin : public Component {};
class OtherTwin : public Component {};

std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "";
}

// A type used before anyone registered it says which type and where it should go, on every path
// that needs its description, instead of reading through an empty slot.
TEST(TypeRegistry, AnUnregisteredTypeIsAClearError) {
  Engine engine;
  Object& o = engine.createObject("Thing");
  for (const std::string& message :
       {errorOf([] { (void)typeOf<NeverRegistered>(); }), errorOf([&] { o.addComponent<NeverRegistered>(); }),
        errorOf([&] { (void)engine.findObjectOfType<NeverRegistered>(); })}) {
    EXPECT_NE(message.find("NeverRegistered"), std::string::npos) << message;
    EXPECT_NE(message.find("register_types.cpp"), std::string::npos) << message;
  }
  EXPECT_TRUE(o.components().empty());
}

TEST(TypeRegistry, ATypeRegistersOnceAndANameBelongsToOneType) {
  const TypeInfo& first = registerComponent<Twin>("Twin");
  EXPECT_EQ(&registerComponent<Twin>("Twin"), &first);
  EXPECT_EQ(TypeRegistry::find("Twin"), &first);
  EXPECT_NE(errorOf([] { registerComponent<OtherTwin>("Twin"); }).find("\"Twin\""), std::string::npos);
  EXPECT_EQ(TypeRegistry::find("Twin"), &first);
  EXPECT_THROW((void)typeOf<OtherTwin>(), std::logic_error);
}

// The systems of an engine are made and run in the one order of SystemOrder, whatever the order
// their folders registered them in; a place is held by one system only.
TEST(EngineSystems, RunInTheOneOrderAndAPlaceHoldsOneSystem) {
  const auto& factories = engineSystemFactories();
  ASSERT_FALSE(factories.empty());
  for (size_t i = 1; i < factories.size(); ++i)
    EXPECT_LT(factories[i - 1].order, factories[i].order) << factories[i].name;
  const EngineSystemFactory& first = factories.front();
  EXPECT_NO_THROW(registerEngineSystem({first.order, first.name, first.create}));
  EXPECT_THROW(registerEngineSystem({first.order, "impostor", first.create}), std::logic_error);
  EXPECT_EQ(engineSystemFactories().size(), factories.size());
}

}  // namespace
