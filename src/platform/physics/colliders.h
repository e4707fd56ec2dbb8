#pragma once
// Collider components: the shapes that physics, ray casts and the navmesh bake see.
//
// A collider on an object without a Rigidbody is static: it follows its object's transform when
// that moves, but nothing pushes it. With a Rigidbody on the same object, the solid colliders of
// that object make up the body's shape. A trigger never pushes anything; it reports what enters
// and leaves it, provided one of the two sides carries a Rigidbody (kinematic counts).
//
// `navigationStatic` puts a static collider into the navmesh bake; `navigationArea` (0..15)
// names the area its triangles walk as (area 0 is plain ground).
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

class btCollisionShape;

namespace cd {

// A shape built for Bullet, with whatever storage it points into and its offset from the
// object's origin (already scaled).
struct BuiltShape {
  std::shared_ptr<void> storage;  // declared first, so that it outlives the shape
  std::unique_ptr<btCollisionShape> shape;
  Vec3 offset{};
  Quat rotation{};
};

// Triangles in world space, for the navmesh bake.
struct TriangleSoup {
  std::vector<float> vertices;  // x, y, z per vertex
  std::vector<int> indices;     // three per triangle
  std::vector<unsigned char> areas;  // one per triangle
  void add(Vec3 a, Vec3 b, Vec3 c, unsigned char area);
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  int layer = 0;  // 0..31, for ray cast and overlap layer masks
  bool navigationStatic = false;
  int navigationArea = 0;

  void onEnable() override;
  void onDisable() override;

  // Builds the shape for an object of the given world scale; null shape if it has no volume.
  virtual BuiltShape buildShape(Vec3 scale) const = 0;
  // Adds the collider's surface, in world space, to a bake.
  virtual void appendTriangles(TriangleSoup& out) const = 0;

  // Call after changing a shape field at run time, so the physics world rebuilds it.
  void refresh();

  // The fields every collider shares, for the reflect of each shape.
  template <class T>
  static void reflectCommon(TypeBuilder<T>& t) {
    t.template field<bool>("isTrigger", &Collider::isTrigger)
        .template field<int>("layer", &Collider::layer)
        .template field<bool>("navigationStatic", &Collider::navigationStatic)
        .template field<int>("navigationArea", &Collider::navigationArea)
        .op("Refresh", &T::refresh);
  }
};

class BoxCollider : public Collider {
 public:
  Vec3 size = Vec3::one();
  Vec3 center{};
  BuiltShape buildShape(Vec3 scale) const override;
  void appendTriangles(TriangleSoup& out) const override;
  static void reflect(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  Vec3 center{};
  BuiltShape buildShape(Vec3 scale) const override;
  void appendTriangles(TriangleSoup& out) const override;
  static void reflect(TypeBuilder<SphereCollider>& t);
};

// A capsule along one local axis (0 = x, 1 = y, 2 = z); height is end to end, caps included.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  Vec3 center{};
  BuiltShape buildShape(Vec3 scale) const override;
  void appendTriangles(TriangleSoup& out) const override;
  static void reflect(TypeBuilder<CapsuleCollider>& t);
};

// Triangles in object space, either written in the scene (vertices, indices) or from a mesh asset
// (assets/meshes/<name>.json, {"vertices": [[x, y, z], ...], "indices": [i, j, k, ...]}).
class Mesh : public AssetBase {
 public:
  static constexpr const char* kAssetKind = "mesh";
  std::vector<Vec3> vertices;
  std::vector<int> indices;
};

class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  Asset<Mesh> mesh;
  BuiltShape buildShape(Vec3 scale) const override;
  void appendTriangles(TriangleSoup& out) const override;
  static void reflect(TypeBuilder<MeshCollider>& t);

 private:
  const std::vector<Vec3>& meshVertices() const { return mesh ? mesh->vertices : vertices; }
  const std::vector<int>& meshIndices() const { return mesh ? mesh->indices : indices; }
};

// A height field whose corner sits at the object's origin and which spans width along x and
// length along z. heights[row][column]: rows run along z, columns along x, evenly spaced.
class TerrainCollider : public Collider {
 public:
  float width = 10.0f;
  float length = 10.0f;
  std::vector<std::vector<float>> heights;
  BuiltShape buildShape(Vec3 scale) const override;
  void appendTriangles(TriangleSoup& out) const override;
  static void reflect(TypeBuilder<TerrainCollider>& t);
  // Height of the surface at a world point's x, z (object rotation ignored); 0 outside.
  float sampleHeight(Vec3 world) const;

 private:
  size_t rows() const { return heights.size(); }
  size_t columns() const { return heights.empty() ? 0 : heights.front().size(); }
  bool valid() const;
};

// The "mesh" asset kind (collision meshes under meshes/); called from the folder's register_types.cpp.
void registerMeshAssetKind();

}  // namespace cd
