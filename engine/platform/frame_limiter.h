#pragma once

// Holds a window's frames at 60 a second where presenting does not wait for the display:
// without vsync, and with a renderer that claims vsync and does not wait (Mesa's software
// GL does, on a virtual display). A present that does wait paces the frames itself, at the
// display's own rate, and is left alone; one that claims to and keeps returning early is
// no longer believed.

namespace engine {

class FrameLimiter {
 public:
  static constexpr double kPeriod = 1.0 / 60.0;
  // Frames in a row whose present came back early before a claimed vsync is disbelieved;
  // the first presents of a run come back at once whatever the display does.
  static constexpr int kQuickFrames = 8;

  // `vsync`: what the renderer claims; `refreshPeriod`: the display's, in seconds (0 when
  // unknown: taken as 1/60 s).
  FrameLimiter(bool vsync, double refreshPeriod) : vsync_(vsync), refresh_(refreshPeriod > 0 ? refreshPeriod : kPeriod) {}

  // After a frame that began at `start` and was presented by `end` (seconds on any steady
  // clock): how long to wait before the next begins. Waits keep the frames on a 1/60 s grid,
  // so a sleep that runs a little long is made up by the next one.
  double WaitAfter(double start, double end);
  // Whether the display is pacing the frames (no waits from here).
  bool vsyncPaces() const { return vsync_ && quickRun_ < kQuickFrames; }

 private:
  bool vsync_;
  double refresh_;
  int quickRun_ = 0;
  double deadline_ = -1;  // when the next frame should begin; -1: no grid yet
};

}  // namespace engine
