#pragma once

// Sizes its own object to what the object's content wants (its layout group, text or
// picture), per axis, so a dialog grows with its lines and a scroll view's content with
// its cells. The pivot stays put: a fitter with its pivot at the top grows downwards.

#include "engine/core/component.h"
#include "engine/ui/layout_element.h"

namespace engine {

class ContentSizeFitter : public Behaviour, public LayoutController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayout(Axis axis) override;
  bool sizesItself() const override { return true; }
};

}  // namespace engine
