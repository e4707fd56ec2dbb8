#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"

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

namespace {

class Shared : public Component {
 public:
  static inline int counter = 5;
  static inline std::vector<std::string> seen{"boot"};
  static inline int cacheResets = 0;
  static void reflect(TypeBuilder<Shared>& t) {
    t.classField("counter", &Shared::counter).classField("seen", &Shared::seen).classState([] { ++cacheResets; });
  }
};

// Class-wide state is one run's: whatever a run left behind, the next engine starts from the
// values the fields had when their type registered, and the state that is no field is reset too,
// when an engine starts and when it ends.
TEST(ClassState, EveryEngineStartsFromTheRegisteredValues) {
  registerComponent<Shared>("Shared");
  int resets = Shared::cacheResets;
  {
    Engine engine;
    EXPECT_EQ(Shared::cacheResets, resets + 1);
    Shared::counter = 99;
    Shared::seen.push_back("first run");
  }
  EXPECT_EQ(Shared::cacheResets, resets + 2);
  EXPECT_EQ(Shared::counter, 5);
  Shared::counter = 7;  // written between runs, as a tool without an engine might
  Engine engine;
  EXPECT_EQ(Shared::counter, 5);
  EXPECT_EQ(Shared::seen, std::vector<std::string>{"boot"});
}

}  // namespace
