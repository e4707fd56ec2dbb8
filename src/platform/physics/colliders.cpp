/*
 * Turns collider components into Bullet shapes for the physics world and into world-space
 * triangles for the navmesh bake. buildShape bakes the object's scale into the shape and its
 * offset, while appendTriangles puts local points through the object's transform and adds them to
 * a shared TriangleSoup. Enabling, disabling or refreshing a collider builds nothing itself; it
 * marks the object dirty in the physics world. Mesh and terrain data is checked first, and data
 * that fails gives a null shape and no triangles. Bullet points into mesh and height data without
 * copying it, so that data travels with the shape in BuiltShape::storage.
 */
#include "platform/physics/colliders.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <fstream>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"

namespace cd {

void TriangleSoup::add(Vec3 a, Vec3 b, Vec3 c, unsigned char area) {
  // Vertices are stored as three floats each and are not shared between triangles. After one
  // triangle there are 9 floats, so the next one starts at base 3 and gets indices 3, 4, 5.
  int base = static_cast<int>(vertices.size() / 3);
  for (Vec3 v : {a, b, c}) {
    vertices.push_back(v.x);
    vertices.push_back(v.y);
    vertices.push_back(v.z);
  }
  indices.insert(indices.end(), {base, base + 1, base + 2});
  areas.push_back(area);
}

namespace {

float maxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

// Adds a triangle facing away from `inside`, whatever order its corners came in.
void addFacingOut(TriangleSoup& out, Vec3 a, Vec3 b, Vec3 c, Vec3 inside, unsigned char area) {
  Vec3 n = Vec3::cross(b - a, c - a);
  // A negative dot product means the normal points back towards `inside`; swapping two corners
  // reverses the winding and so the normal. The test runs on world-space points, so an object
  // mirrored by a negative scale still comes out facing outward.
  if (Vec3::dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(b, c);
  out.add(a, b, c, area);
}

// A box in the object's space, as twelve outward-facing triangles in world space.
void appendBox(TriangleSoup& out, const Transform& t, Vec3 center, Vec3 half, unsigned char area) {
  Vec3 corner[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose the positive side on x, y and z: corner 5 (binary 101) is +x,
    // -y, +z. The face table below relies on this numbering.
    Vec3 local{center.x + ((i & 1) ? half.x : -half.x), center.y + ((i & 2) ? half.y : -half.y),
               center.z + ((i & 4) ? half.z : -half.z)};
    corner[i] = t.transformPoint(local);
  }
  Vec3 inside = t.transformPoint(center);
  // Each row walks round the rim of one face, so that corners 0-1-2 and 0-2-3 of the row split it
  // into two triangles. The winding differs from row to row, which addFacingOut evens out.
  static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    addFacingOut(out, corner[f[0]], corner[f[1]], corner[f[2]], inside, area);
    addFacingOut(out, corner[f[0]], corner[f[2]], corner[f[3]], inside, area);
  }
}

// Clamped before the cast, since a negative or large value would otherwise wrap in an unsigned
// char: 300 becomes 15, not 44.
unsigned char areaOf(const Collider& c) { return static_cast<unsigned char>(std::clamp(c.navigationArea, 0, 15)); }

// What a Bullet triangle mesh reads from for as long as it lives. `array` holds raw pointers into
// the two vectors, so they must not grow or be replaced once it has been made.
struct MeshStorage {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

// The shared gate for mesh data: at least one triangle, whole triangles only, and every index
// within the vertex list. The asset loader, buildShape and appendTriangles all rely on it before
// indexing.
bool validTriangles(const std::vector<Vec3>& v, const std::vector<int>& idx) {
  if (idx.empty() || idx.size() % 3 != 0) return false;
  return std::all_of(idx.begin(), idx.end(), [&](int i) { return i >= 0 && size_t(i) < v.size(); });
}

}  // namespace

// Mesh asset files: {"vertices": [[x, y, z], ...], "indices": [i, j, k, ...]}.
void registerMeshAssetKind() {
  AssetDB::registerKind(AssetKind{
      "mesh", "meshes", {".json"},
      [](const std::filesystem::path& file, std::string& error) -> std::unique_ptr<AssetBase> {
        std::ifstream in(file);
        // With exceptions turned off, malformed text gives a discarded value, which is not an
        // object, so it ends in the same error below as a file of the wrong layout.
        auto doc = Json::parse(in, nullptr, false);
        auto mesh = std::make_unique<Mesh>();
        bool ok = doc.is_object() && doc.contains("vertices") && doc["vertices"].is_array() &&
                  doc.contains("indices") && doc["indices"].is_array();
        if (ok) {
          for (const auto& v : doc["vertices"]) {
            if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
              ok = false;
              break;
            }
            mesh->vertices.push_back({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
          }
          for (const auto& i : doc["indices"]) {
            if (!i.is_number_integer()) {
              ok = false;
              break;
            }
            mesh->indices.push_back(i.get<int>());
          }
        }
        if (!ok || !validTriangles(mesh->vertices, mesh->indices)) {
          error = file.string() +
                  ": a mesh is {\"vertices\": [[x, y, z], ...], \"indices\": [...]} with three indices per "
                  "triangle, each naming a vertex";
          return nullptr;
        }
        return mesh;
      },
      nullptr});
}

// ---- common ------------------------------------------------------------------------------

void Collider::onEnable() {
  if (auto* w = engine().system<PhysicsWorld>()) w->markDirty(object());
}
void Collider::onDisable() {
  if (auto* w = engine().system<PhysicsWorld>()) w->markDirty(object());
}
void Collider::refresh() {
  // A built shape holds copies of the fields as they were, so changing one has no effect until the
  // object is marked dirty again. Without a physics world this does nothing.
  if (auto* w = engine().system<PhysicsWorld>()) w->markDirty(object());
}

// ---- box ---------------------------------------------------------------------------------

BuiltShape BoxCollider::buildShape(Vec3 scale) const {
  BuiltShape b;
  Vec3 half = Vec3::scale(size, scale) * 0.5f;
  // Bullet wants half extents that are not negative, but a mirrored object has a negative scale.
  // The offset keeps its sign, so the box still lands on the mirrored side.
  half = {std::abs(half.x), std::abs(half.y), std::abs(half.z)};
  b.shape = std::make_unique<btBoxShape>(toBt(half));
  b.offset = Vec3::scale(center, scale);
  return b;
}

void BoxCollider::appendTriangles(TriangleSoup& out) const {
  appendBox(out, transform(), center, size * 0.5f, areaOf(*this));
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
  reflectCommon(t);
  t.field("size", &BoxCollider::size).field("center", &BoxCollider::center);
}

// ---- sphere ------------------------------------------------------------------------------

BuiltShape SphereCollider::buildShape(Vec3 scale) const {
  BuiltShape b;
  // A Bullet sphere cannot be stretched into an ellipsoid, so the largest axis scale wins: radius
  // 0.5 under scale (1, 3, 2) gives 1.5. The small floor keeps a zero radius or scale from making
  // an empty shape.
  float s = std::max(std::abs(scale.x), maxAbs(scale.y, scale.z));
  b.shape = std::make_unique<btSphereShape>(std::max(radius * s, 1e-4f));
  b.offset = Vec3::scale(center, scale);
  return b;
}

void SphereCollider::appendTriangles(TriangleSoup& out) const {
  // A coarse ball: enough for the bake to keep agents off it.
  const Transform& t = transform();
  // Rings run from pole to pole and segments round the y axis. The two middle bands give 16
  // triangles each and the two polar ones 8 each, 48 in all.
  constexpr int kRings = 4, kSegments = 8;
  auto at = [&](int ring, int seg) {
    float theta = kPi * float(ring) / kRings, phi = 2 * kPi * float(seg) / kSegments;
    Vec3 local = center + Vec3{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)} * radius;
    return t.transformPoint(local);
  };
  Vec3 inside = t.transformPoint(center);
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      Vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
      // At the top pole a and b are the same point, and at the bottom pole c and d are, so each
      // polar band leaves out the triangle that would have no area.
      if (r > 0) addFacingOut(out, a, b, c, inside, areaOf(*this));
      if (r < kRings - 1) addFacingOut(out, a, c, d, inside, areaOf(*this));
    }
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
  reflectCommon(t);
  t.field("radius", &SphereCollider::radius).field("center", &SphereCollider::center);
}

// ---- capsule -----------------------------------------------------------------------------

BuiltShape CapsuleCollider::buildShape(Vec3 scale) const {
  BuiltShape b;
  int axis = std::clamp(direction, 0, 2);
  float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
  float across = axis == 0 ? maxAbs(scale.y, scale.z) : axis == 1 ? maxAbs(scale.x, scale.z) : maxAbs(scale.x, scale.y);
  float r = std::max(radius * across, 1e-4f);
  // Bullet takes the length between the cap centres, while `height` is end to end. Radius 0.5 and
  // height 2 along y under scale (1, 2, 1) give r = 0.5 and a cylinder of 4 - 1 = 3. A capsule
  // shorter than its two caps becomes a sphere.
  float cylinder = std::max(0.0f, height * std::abs(along) - 2 * r);
  if (axis == 0) b.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
  else if (axis == 1) b.shape = std::make_unique<btCapsuleShape>(r, cylinder);
  else b.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
  b.offset = Vec3::scale(center, scale);
  return b;
}

void CapsuleCollider::appendTriangles(TriangleSoup& out) const {
  // Its bounding box is close enough for the bake: agents walk round capsules, not over them.
  int axis = std::clamp(direction, 0, 2);
  // As in buildShape, a height below twice the radius counts as twice the radius, so the box never
  // cuts into the caps.
  float h = std::max(height, 2 * radius) * 0.5f;
  Vec3 half{axis == 0 ? h : radius, axis == 1 ? h : radius, axis == 2 ? h : radius};
  appendBox(out, transform(), center, half, areaOf(*this));
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
  reflectCommon(t);
  t.field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction)
      .field("center", &CapsuleCollider::center);
}

// ---- mesh --------------------------------------------------------------------------------

BuiltShape MeshCollider::buildShape(Vec3 scale) const {
  BuiltShape b;
  const auto& v = meshVertices();
  const auto& idx = meshIndices();
  // Returning the empty BuiltShape leaves `shape` null, which callers must take as having no
  // volume.
  if (!validTriangles(v, idx)) return b;
  auto storage = std::make_shared<MeshStorage>();
  for (Vec3 p : v) {
    // Scale goes straight into the copied vertices, so the shape needs no local scaling and,
    // unlike the other colliders, no offset.
    Vec3 s = Vec3::scale(p, scale);
    storage->vertices.insert(storage->vertices.end(), {s.x, s.y, s.z});
  }
  storage->indices = idx;
  // The strides are spelled out from the element types because btScalar may be float or double,
  // depending on how Bullet is built.
  storage->array = std::make_unique<btTriangleIndexVertexArray>(
      int(idx.size() / 3), storage->indices.data(), int(3 * sizeof(int)), int(v.size()),
      storage->vertices.data(), int(3 * sizeof(btScalar)));
  b.shape = std::make_unique<btBvhTriangleMeshShape>(storage->array.get(), true);
  // The shape does not own the triangle array it was given, so the storage has to go out with it.
  // BuiltShape destroys its shape before its storage, which keeps those pointers good to the end.
  b.storage = std::move(storage);
  return b;
}

void MeshCollider::appendTriangles(TriangleSoup& out) const {
  const auto& v = meshVertices();
  const auto& idx = meshIndices();
  if (!validTriangles(v, idx)) return;
  const Transform& t = transform();
  for (size_t i = 0; i + 2 < idx.size(); i += 3)
    out.add(t.transformPoint(v[size_t(idx[i])]), t.transformPoint(v[size_t(idx[i + 1])]),
            t.transformPoint(v[size_t(idx[i + 2])]), areaOf(*this));
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
  reflectCommon(t);
  t.field("vertices", &MeshCollider::vertices).field("indices", &MeshCollider::indices).field("mesh", &MeshCollider::mesh);
}

// ---- terrain -----------------------------------------------------------------------------

bool TerrainCollider::valid() const {
  // Two rows and two columns make the smallest grid with a cell in it. This also keeps the
  // divisions by columns() - 1 and rows() - 1 from dividing by zero.
  if (rows() < 2 || columns() < 2 || width <= 0 || length <= 0) return false;
  // columns() looks only at the first row, so a ragged grid has to be refused here before anything
  // indexes the other rows by it.
  return std::all_of(heights.begin(), heights.end(), [&](const auto& r) { return r.size() == columns(); });
}

BuiltShape TerrainCollider::buildShape(Vec3 scale) const {
  BuiltShape b;
  if (!valid()) return b;
  // Bullet reads one flat block, row after row, and keeps the pointer to it; the nested `heights`
  // vectors cannot serve as that.
  auto data = std::make_shared<std::vector<float>>();
  float lo = heights[0][0], hi = lo;
  for (const auto& row : heights)
    for (float h : row) {
      data->push_back(h);
      lo = std::min(lo, h);
      hi = std::max(hi, h);
    }
  auto shape = std::make_unique<btHeightfieldTerrainShape>(int(columns()), int(rows()), data->data(), btScalar(lo),
                                                           btScalar(hi), 1, false);
  // Bullet lays the samples one unit apart, so the scaling carries the real spacing. Width 10 with
  // 5 columns has 4 cells, each 2.5 wide.
  shape->setLocalScaling(btVector3(width * scale.x / float(columns() - 1), scale.y, length * scale.z / float(rows() - 1)));
  // Rays over the ground (every line of sight) skip the blocks of cells they pass above; two
  // cells a side suits ground that rolls by about a metre from one cell to the next.
  shape->buildAccelerator(2);
  // Bullet centres a height field on its bounds; ours starts at the object's origin.
  b.offset = Vec3::scale(Vec3{width * 0.5f, (lo + hi) * 0.5f, length * 0.5f}, scale);
  b.shape = std::move(shape);
  b.storage = std::move(data);
  return b;
}

void TerrainCollider::appendTriangles(TriangleSoup& out) const {
  if (!valid()) return;
  const Transform& t = transform();
  float dx = width / float(columns() - 1), dz = length / float(rows() - 1);
  auto at = [&](size_t r, size_t c) { return t.transformPoint({float(c) * dx, heights[r][c], float(r) * dz}); };
  // A point one step below a corner serves as the inside, so the ground's triangles come out
  // facing the object's up.
  Vec3 up = t.up();
  for (size_t r = 0; r + 1 < rows(); ++r)
    for (size_t c = 0; c + 1 < columns(); ++c) {
      Vec3 a = at(r, c), b = at(r, c + 1), d = at(r + 1, c), e = at(r + 1, c + 1);
      // Split along the same diagonal as the physics height field, so both see one surface.
      addFacingOut(out, a, b, d, a - up, areaOf(*this));
      addFacingOut(out, b, e, d, b - up, areaOf(*this));
    }
}

float TerrainCollider::sampleHeight(Vec3 world) const {
  if (!valid()) return 0;
  Vec3 local = transform().inverseTransformPoint(world);
  float fx = local.x / width * float(columns() - 1), fz = local.z / length * float(rows() - 1);
  if (fx < 0 || fz < 0 || fx > float(columns() - 1) || fz > float(rows() - 1)) return 0;
  // A point exactly on the far edge would start a cell that does not exist. With 5 columns, fx = 4
  // is held to cell 3 and u becomes 1, which reads the last column.
  size_t c = std::min(size_t(fx), columns() - 2), r = std::min(size_t(fz), rows() - 2);
  float u = fx - float(c), v = fz - float(r);
  float h00 = heights[r][c], h10 = heights[r][c + 1], h01 = heights[r + 1][c], h11 = heights[r + 1][c + 1];
  // Each cell is two flat triangles meeting on the line u + v = 1, the same split as in
  // appendTriangles. With h00 = 0, h10 = h01 = 1 and h11 = 4, both formulas give 1 at the middle,
  // so the surface has no step there.
  float h = u + v <= 1 ? h00 + u * (h10 - h00) + v * (h01 - h00)
                       : h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11);
  return transform().transformPoint({local.x, h, local.z}).y;
}

void TerrainCollider::reflect(TypeBuilder<TerrainCollider>& t) {
  reflectCommon(t);
  t.field("width", &TerrainCollider::width).field("length", &TerrainCollider::length).field("heights", &TerrainCollider::heights);
}

}  // namespace cd
