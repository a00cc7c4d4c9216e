// A float that is either fixed or drawn anew, uniformly from min..max (both ends included),
// each time it is read. The range is given as bounds, or as a base with an absolute and a
// relative spread, optionally kept from crossing zero.
#pragma once

namespace Vo {

class VoRangedProperty {
  public:
    // Takes the model's bounds as SetValueMinMax does.
    void CopyDataFrom(const VoRangedProperty& model);
    void SetValueBase(float baseValue, float range, float percentRange, bool capAtZero);
    // Stored in the order given; equal bounds make the property fixed at that value.
    void SetValueMinMax(float min, float max);
    void SetValueMinMax(float min);

    float Min() const { return min; }
    void SetMin(float value);  // lowered to Max if above it
    float Max() const { return max; }
    void SetMax(float value);  // raised to Min if below it
    // A draw from the shared generator with a range, else the fixed value.
    float Value() const;

    bool HasRange() const { return hasRange; }

  private:
    float _value = 0.0f;
    float range = 0.0f;
    float percentRange = 0.0f;
    float min = 0.0f;
    float max = 0.0f;
    bool capAtZero = true;
    bool hasRange = false;
};

}  // namespace Vo
