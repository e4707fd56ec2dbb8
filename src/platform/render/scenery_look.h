#pragma once
// How a level's ground and sky look in the window. Like the other render components these are
// only data to the headless core; the front end reads them every frame.
//
// TerrainRenderer           draws the TerrainCollider on its own object as lit ground: hillsides
//                           faceted, open ground lit smoothly across its faces
//   color           Color   grass or dust of the open ground
//   steepColor      Color   bare rock, on faces steeper than steepAbove
//   lowColor        Color   sand, mud or gravel, on faces lower than lowBelow (world height)
//   steepAbove      float   35; degrees from flat
//   lowBelow        float   -1000; no low ground unless set
//   variation       float   0.06; how much lighter or darker the ground runs in broad patches,
//                           so that open ground does not read as one flat sheet
//
// Sky                       the sky behind everything, while its object is active
//   zenithColor     Color   straight up
//   horizonColor    Color   at the horizon and below it; a level's fog colour should match it, so
//                           that distant ground melts into the sky
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

namespace cd {

class TerrainRenderer : public Component {
 public:
  Color color{0.36f, 0.45f, 0.24f, 1};
  Color steepColor{0.45f, 0.42f, 0.38f, 1};
  Color lowColor{0.62f, 0.56f, 0.42f, 1};
  float steepAbove = 35;
  float lowBelow = -1000;
  float variation = 0.06f;
  static void reflect(TypeBuilder<TerrainRenderer>& t);
};

class Sky : public Component {
 public:
  Color zenithColor{0.3f, 0.5f, 0.8f, 1};
  Color horizonColor{0.7f, 0.8f, 0.9f, 1};
  static void reflect(TypeBuilder<Sky>& t);
};

}  // namespace cd
