#pragma once
// What the network queue needs from every advertising network.
class IAds {
 public:
  virtual ~IAds() = default;
  virtual void ini() = 0;
  // Starts loading unless an advertisement is already held.
  virtual void LoadAds() = 0;
  virtual void ShowAds() = 0;
  // Whether an advertisement is ready to show; rewarded videos answer here too.
  virtual bool IsAviableIntersitial() = 0;
};
