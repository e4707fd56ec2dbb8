#include "frontend/combat_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <epoxy/gl.h>

#include "frontend/gl_program.h"
#include "platform/engine/engine.h"
#include "platform/fps/fps_firearms.h"
#include "platform/fps/fps_player.h"
#include "platform/fps/weapon_inventory.h"
#include "platform/indicator/off_screen_indicator.h"
#include "platform/render/render_components.h"

namespace cd::gfx {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
uniform vec2 uScreen;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
const char* kFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// How long each sign stays up, in seconds of game time.
constexpr double kHitMarkerTime = 0.25;
constexpr double kHurtTime = 0.6;

// The scope's round window: its radius over the screen's height.
constexpr float kScopeWindow = 0.46f;

const Color kInk{0.05f, 0.05f, 0.05f, 0.75f};
const Color kReticle{1, 1, 1, 0.9f};
const Color kPickupReticle{1.0f, 0.85f, 0.2f, 1};
const Color kHitMark{1, 0.25f, 0.2f, 1};

Color faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

}  // namespace

CombatOverlay::~CombatOverlay() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

bool CombatOverlay::init(std::string& error) {
  program_ = linkProgram(kVertex, kFragment, "overlay", error);
  if (!program_) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

void CombatOverlay::triangle(Vec2 a, Vec2 b, Vec2 c, Color k) {
  for (Vec2 p : {a, b, c}) vertices_.push_back({p.x, p.y, k.r, k.g, k.b, k.a});
}

void CombatOverlay::quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color ca, Color cb, Color cc, Color cd) {
  auto v = [&](Vec2 p, Color k) { vertices_.push_back({p.x, p.y, k.r, k.g, k.b, k.a}); };
  v(a, ca), v(b, cb), v(c, cc);
  v(a, ca), v(c, cc), v(d, cd);
}

void CombatOverlay::rect(float x, float y, float w, float h, Color c) {
  quad({x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, c, c, c, c);
}

void CombatOverlay::build(Engine& engine, int width, int height) {
  vertices_.clear();
  labels_.clear();
  reticleGap_ = 0;
  hitMarker_ = scope_ = pickupReticle_ = false;
  hurt_ = 0;
  arrows_ = 0;
  if (width <= 0 || height <= 0) return;
  const float w = float(width), h = float(height);
  const Vec2 centre{std::round(w / 2), std::round(h / 2)};
  Camera* camera = Camera::active(engine);
  if (!camera) return;
  const double now = engine.time().time;

  FpsPlayer* player = engine.findObjectOfType<FpsPlayer>();
  FpsFirearms* firearms = engine.findObjectOfType<FpsFirearms>();
  // Only through the player's own eyes: not during a fly-by or a cut scene.
  bool playing = player && firearms && firearms->isActiveAndEnabled() && firearms->camera.get() == camera;

  if (playing && player->lastHitAt >= 0 && now - player->lastHitAt < kHurtTime) {
    hurt_ = float(1 - (now - player->lastHitAt) / kHurtTime);
    // A band along the edge toward whoever hit, as the camera sees him. A hit from no one the
    // player can turn to (a gunman's round brings no shooter) has no band: the blood picture
    // along every edge already shows it, and a band on top of that would redden the picture.
    if (player->lastAttacker()) {
      Vec3 local = camera->transform().rotation().inverse() * (player->lastHitFrom - camera->transform().position());
      float angle = std::atan2(local.x, local.z);  // 0 ahead, +right
      float band = 0.22f * std::min(w, h);
      Color red{0.85f, 0.05f, 0.03f, 0.6f * hurt_}, clear{0.85f, 0.05f, 0.03f, 0};
      float a = std::abs(angle);
      if (a < kPi / 4) {
        quad({0, 0}, {w, 0}, {w, band}, {0, band}, red, red, clear, clear);
      } else if (a > 3 * kPi / 4) {
        quad({0, h - band}, {w, h - band}, {w, h}, {0, h}, clear, clear, red, red);
      } else if (angle > 0) {
        quad({w - band, 0}, {w, 0}, {w, h}, {w - band, h}, clear, red, red, clear);
      } else {
        quad({0, 0}, {band, 0}, {band, h}, {0, h}, red, clear, clear, red);
      }
    }
  }

  if (playing && firearms->scopeShown()) {
    scope_ = true;
    // Black all round a round window, with thin cross hairs in it.
    float r = kScopeWindow * h, far = std::max(w, h) * 2;
    const int segments = 48;
    for (int i = 0; i < segments; ++i) {
      float a0 = 2 * kPi * float(i) / segments, a1 = 2 * kPi * float(i + 1) / segments;
      Vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
      Color black{0, 0, 0, 1};
      quad(centre + d0 * r, centre + d1 * r, centre + d1 * far, centre + d0 * far, black, black, black, black);
      Color rim{0.1f, 0.1f, 0.1f, 0.8f}, none{0.1f, 0.1f, 0.1f, 0};
      quad(centre + d0 * (r - 14), centre + d1 * (r - 14), centre + d1 * r, centre + d0 * r, none, none, rim, rim);
    }
    Color hair{0, 0, 0, 0.85f};
    rect(centre.x - r, centre.y - 1, r * 2, 2, hair);
    rect(centre.x - 1, centre.y - r, 2, r * 2, hair);
    rect(centre.x - r * 0.5f, centre.y - 2, r * 0.3f, 4, hair);
    rect(centre.x + r * 0.2f, centre.y - 2, r * 0.3f, 4, hair);
  } else if (playing && player->acceptsInput()) {
    // Four ticks that stand off from the centre as far as a bullet may stray.
    WeaponInventory* inv = firearms->getComponent<WeaponInventory>();
    FpsWeapon* weapon = inv ? inv->currentWeaponState() : nullptr;
    if (player->pickupReticleShown()) {
      // Over something to take: four corners framing it, in the pickup arrows' yellow.
      pickupReticle_ = true;
      const float r = 14, len = 7;
      for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
          float x = centre.x + sx * r, y = centre.y + sy * r;
          float hx = sx < 0 ? x : x - len, vy = sy < 0 ? y : y - len;
          rect(hx - 1, y - 1, len + 2, 4, kInk);
          rect(x - 1, vy - 1, 4, len + 2, kInk);
          rect(hx, y, len, 2, kPickupReticle);
          rect(x, vy, 2, len, kPickupReticle);
        }
      rect(centre.x - 2, centre.y - 2, 4, 4, kPickupReticle);
    } else if (weapon && weapon->isMelee()) {
      rect(centre.x - 3, centre.y - 3, 6, 6, kInk);
      rect(centre.x - 2, centre.y - 2, 4, 4, kReticle);
    } else {
      float spread = firearms->spreadNow();
      float tanHalf = std::tan(camera->fieldOfView * 0.5f * kDegToRad);
      float gap = std::tan(spread * kDegToRad) / std::max(1e-4f, tanHalf) * h / 2;
      reticleGap_ = std::clamp(gap, 5.0f, h / 3);
      float g = std::round(reticleGap_), len = 11;
      auto tick = [&](float x, float y, float tw, float th) {
        rect(x - 1, y - 1, tw + 2, th + 2, kInk);
        rect(x, y, tw, th, kReticle);
      };
      tick(centre.x - g - len, centre.y - 1, len, 2);
      tick(centre.x + g, centre.y - 1, len, 2);
      tick(centre.x - 1, centre.y - g - len, 2, len);
      tick(centre.x - 1, centre.y + g, 2, len);
      rect(centre.x - 1, centre.y - 1, 2, 2, kReticle);
    }
  }

  if (playing && firearms->lastHitMarkerAt >= 0 && now - firearms->lastHitMarkerAt < kHitMarkerTime) {
    hitMarker_ = true;
    float fade = float(1 - (now - firearms->lastHitMarkerAt) / kHitMarkerTime);
    Color c = faded(kHitMark, fade);
    for (int i = 0; i < 4; ++i) {
      float a = kPi / 4 + float(i) * kPi / 2;
      Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
      Vec2 p0 = centre + d * 9, p1 = centre + d * 20;
      quad(p0 + n * 1.5f, p1 + n * 1.5f, p1 - n * 1.5f, p0 - n * 1.5f, c, c, c, c);
    }
  }

  if (auto* indicator = engine.findObjectOfType<OffScreenIndicator>(); indicator && playing) {
    // Through the scope only its round window shows: what lies beyond it gets its arrow too.
    const float window = scope_ ? kScopeWindow * h : 0;
    const int countPixels = countTextPixels(h);
    for (const EdgeArrow& arrow : indicator->arrows(*camera, {w, h}, window)) {
      ++arrows_;
      Vec2 d{std::cos(arrow.angle), std::sin(arrow.angle)}, n{-d.y, d.x};
      Vec2 tip = arrow.position + d * 14, back = arrow.position - d * 8;
      triangle(tip + d * 2, back + n * 12 - d * 2, back - n * 12 - d * 2, kInk);
      triangle(tip, back + n * 10, back - n * 10, arrow.color);
      // A group shares one arrow: how many it stands for, just inside it, upright in the screen's
      // own frame so that a 3 reads as a 3 on every edge.
      if (arrow.count > 1)
        labels_.push_back({std::to_string(std::min(arrow.count, 99)), arrow.labelAt, countPixels, arrow.color});
    }
  }
}

void CombatOverlay::draw(int width, int height) {
  if (vertices_.empty() || !program_ || width <= 0 || height <= 0) return;
  beginScreenPass(program_, width, height);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(OverlayVertex)), vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace cd::gfx
