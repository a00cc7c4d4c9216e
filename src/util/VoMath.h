// Small single-precision math of the framework: convergence with a snap-off limit, clamping,
// compass bearings between 2D points (0 = +y, clockwise), angle wrapping, planar distances,
// the closest point of a segment, and one-axis shortcuts on a scene object's local position.
// Routines taking a float& store their result there and also return it.
#pragma once

#include "platform/core/Math.h"

namespace platform {
class Component;
class GameObject;
struct Transform;
}  // namespace platform

namespace Vo {

class VoMath {
  public:
    static constexpr float GOLDEN_RATIO = 1.6180339f;
    static constexpr float GOLDEN_RATIO_INVERSE = 0.6180339f;
    static constexpr float CIRCLE = 6.2831855f;
    static constexpr float RIGHT_ANGLE = 1.5707964f;
    static constexpr float ANGLE_45 = 0.7853982f;
    static constexpr float PI_RECIP = 0.31830987f;

    static float ConvergeToZero(float& originalValue, float convergeFactor, float cutoffLimit);
    static float ConvergeToTarget(float& originalValue, float targetValue, float convergeFactor,
                                  float cutoffLimit);
    static float Cap(float& targetValue, float min, float max);
    static int Cap(int& targetValue, int min, int max);
    static float DifferenceFactor(float value, float anchor);

    static float DirectionFromPosition(platform::Vec2 origin, platform::Vec2 target);
    static float DirectionFromPosition(platform::Vec3 origin, platform::Vec3 target);  // x, y
    static float DirectionFromVector(float x, float y);
    static float DirectionFromVector(platform::Vec2 vector);
    // Into [0, 2π). Not finite gives 0; far-out angles are wrapped by a remainder first.
    static float TreatAngle(float angle);

    static float DistanceSquared2d(platform::Vec2 p1, platform::Vec2 p2);
    // Over the x and y of the objects' world positions (platform::WorldPosition).
    static float DistanceSquared2d(const platform::GameObject& p1, const platform::GameObject& p2);
    // Over the x and y of the local positions; a distance, not squared.
    static float LocalDistance(const platform::GameObject& p1, const platform::GameObject& p2);
    static platform::Vec2 GetClosestPointToSegment2D(platform::Vec2 segmentStart,
                                                     platform::Vec2 segmentEnd,
                                                     platform::Vec2 targetPoint);

    static void SetX(platform::Transform& t, float val);
    static void SetY(platform::Transform& t, float val);
    static void SetZ(platform::Transform& t, float val);
    static void AddX(platform::Transform& t, float val);
    static void AddY(platform::Transform& t, float val);
    static void AddZ(platform::Transform& t, float val);
    static void SetX(platform::Component& c, float val);
    static void SetY(platform::Component& c, float val);
    static void SetZ(platform::Component& c, float val);
    static void AddX(platform::Component& c, float val);
    static void AddY(platform::Component& c, float val);
    static void AddZ(platform::Component& c, float val);
};

}  // namespace Vo
