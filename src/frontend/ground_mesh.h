#pragma once
// The triangles the window draws for a level's ground: its collider's height grid, two faces a
// cell on the collider's own diagonal, coloured by its slope and height and a little lighter or
// darker in broad patches so that open ground does not read as one sheet. Hillsides are lit face
// by face and keep their facets; open ground is lit by normals shared at the corners and its
// patches change smoothly from face to face. Lit and coloured face by face, open ground stepped
// in brightness at every face's edge, and along a grid line the player looks down (the landing
// point stands on one) the steps lined up into a seam running off to the horizon.
#include <vector>

namespace cd {
class TerrainCollider;
class TerrainRenderer;
}  // namespace cd

namespace cd::gfx {

// Nine floats a corner (world position, normal, colour), three corners a face; empty when the
// collider's grid is not a whole grid of at least 2 x 2.
std::vector<float> groundMesh(const TerrainRenderer& look, const TerrainCollider& shape);

}  // namespace cd::gfx
