/*
 * Keeps eight poses in a ring, each found again by a byte-for-byte match of its moments; a caller
 * tries find() first and, on null, fills in what keep() hands out.
 */
#include "platform/anim/pose_cache.h"

#include <cstring>

namespace cd {

static_assert(sizeof(PoseCache::Moment) == 12, "moments are compared as bytes, so they hold no padding");

namespace {
bool sameMoments(const std::vector<PoseCache::Moment>& a, const std::vector<PoseCache::Moment>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(PoseCache::Moment)) == 0;
}
}  // namespace

PoseCache::Pose* PoseCache::find(const std::vector<Moment>& moments) {
  for (Entry& e : entries_)
    if (e.used && sameMoments(e.moments, moments)) return &e.pose;
  return nullptr;
}

PoseCache::Pose& PoseCache::keep(const std::vector<Moment>& moments, size_t joints) {
  Entry& e = entries_[oldest_];
  oldest_ = (oldest_ + 1) % kEntries;
  e.used = true;
  e.moments = moments;
  e.pose.channels.assign(joints * 6, 0.0f);
  // Old turns may linger here; the zeroed turned flags mark them as not worked out.
  e.pose.turns.resize(joints);
  e.pose.turned.assign(joints, 0);
  return e.pose;
}

}  // namespace cd
