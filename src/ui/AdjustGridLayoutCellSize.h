// Sizes the cells of the grid layout on its object so that the grid's fixed number of
// columns (or rows) exactly fills the object's rectangle. Recomputed when the component
// starts, whenever the rectangle's dimensions change, and on Refresh (after editing the
// settings).
#pragma once

#include "platform/core/Component.h"

class AdjustGridLayoutCellSize : public platform::Component {
  public:
    enum class Axis { X = 0, Y = 1, XY = 2 };
    enum class RatioMode { Free = 0, Fixed = 1 };

    Axis expand = Axis::X;
    RatioMode ratioMode = RatioMode::Free;
    float cellRatio = 1.0f;

    void Refresh() { UpdateCellSize(); }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void UpdateCellSize();
    int token_ = 0;
};
