#include "engine/platform/frame_limiter.h"

#include <algorithm>

namespace engine {

double FrameLimiter::WaitAfter(double start, double end) {
  if (vsyncPaces()) {
    // A present that waited for the display took most of a refresh.
    quickRun_ = end - start < 0.75 * refresh_ ? quickRun_ + 1 : 0;
    if (vsyncPaces()) return 0;
  }
  // A frame that overran by more than a period starts the grid afresh rather than being
  // followed by frames run back to back to catch up.
  if (deadline_ < 0 || deadline_ < end - kPeriod) deadline_ = start;
  deadline_ += kPeriod;
  return std::max(0.0, deadline_ - end);
}

}  // namespace engine
