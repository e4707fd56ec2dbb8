#pragma once
// Bullet holes: a pool of a fixed number of small marks, each left where a bullet struck and
// stuck to what it struck, so that it moves with a door or a body. When the pool is used up the
// oldest mark moves to the newest hole. Before an object goes away, freePooledObjects takes back
// the marks stuck to it (and to its children) so that the pool keeps its size.
#include <vector>

#include "platform/engine/object.h"

namespace cd {

class ImpactMarks : public Component {
 public:
  int size = 32;
  float markSize = 0.09f;  // metres across
  Color color{0.08f, 0.07f, 0.06f, 1};

  // Leaves a mark at `point` on a surface facing `normal`, stuck to `surface` (none: the world).
  void place(Vec3 point, Vec3 normal, Object* surface);
  // Takes back every mark stuck to `object` or to anything below it, inactive ones included.
  void freePooledObjects(Object& object);
  // Marks now showing.
  int inUse() const;
  const std::vector<Ref<Object>>& marks() const { return marks_; }

  void onStart() override;
  static void reflect(TypeBuilder<ImpactMarks>& t);

 private:
  Object& makeMark();
  std::vector<Ref<Object>> marks_;
  size_t next_ = 0;
};

}  // namespace cd
