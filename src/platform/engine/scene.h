#pragma once
// A loaded scene: its roots, in file order.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace cd {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name(std::move(name)), buildIndex(buildIndex) {}
  ~Scene();
  std::string name;
  int buildIndex = -1;
  std::string file;
  // A live scene runs lifecycle hooks; a scene still being built or the staging area of an
  // asynchronous load does not.
  bool live = false;

  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  Object& addRoot(std::unique_ptr<Object> object);
  std::unique_ptr<Object> detachRoot(Object& object);
  Object* findRoot(std::string_view name) const;
  Object* findByPath(std::string_view path) const;  // "/A/B"
  size_t objectCount() const;

 private:
  friend class Engine;
  std::vector<std::unique_ptr<Object>> roots_;
};

// Visits every object of a subtree, parents before children; return false to skip the children.
template <class F>
void visitTree(Object& o, F&& f) {
  if (!f(o)) return;
  for (size_t i = 0; i < o.childCount(); ++i) visitTree(*o.child(i), f);
}

}  // namespace cd
