#pragma once
// Clocks and the frame's view of time. Scaled time follows the global time scale (0 holds it);
// real time does not.
#include <chrono>
#include <cstdint>

namespace cd {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;  // seconds since the clock began
  virtual bool manual() const = 0;
};

class SystemClock : public Clock {
 public:
  SystemClock() : start_(std::chrono::steady_clock::now()) {}
  double now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  bool manual() const override { return false; }

 private:
  std::chrono::steady_clock::time_point start_;
};

// Tests and the driver step this clock themselves, so every run is repeatable.
class ManualClock : public Clock {
 public:
  double now() const override { return now_; }
  bool manual() const override { return true; }
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

struct Time {
  float timeScale = 1.0f;
  double time = 0;               // scaled seconds since start
  double deltaTime = 0;          // scaled seconds of this frame
  double unscaledTime = 0;
  double unscaledDeltaTime = 0;
  double realtimeSinceStartup = 0;
  double smoothDeltaTime = 0;    // unscaled frame time, smoothed for the camera look
  double fixedDeltaTime = 0.02;  // scaled seconds per physics step
  double fixedTime = 0;          // scaled time of the physics steps done
  uint64_t frameCount = 0;
  // The system clock clamps long frames (a window dragged, a breakpoint) to this.
  double maximumDeltaTime = 1.0 / 3.0;
};

}  // namespace cd
