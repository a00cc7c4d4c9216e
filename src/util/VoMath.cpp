/*
 * Supplies stateless helpers for easing values, clamping, bearings, distances and moving objects
 * along one axis. The bearing functions all end in the Vec2 form of DirectionFromPosition, which
 * leaves the wrapping to TreatAngle. The distance functions for objects read positions and pass x
 * and y to the Vec2 form of DistanceSquared2d, so z plays no part. The Component forms of the axis
 * setters forward to the Transform forms.
 */
#include "util/VoMath.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Vo {

float VoMath::ConvergeToZero(float& v, float convergeFactor, float cutoffLimit) {
    // One step per call: 8 with factor 0.5 and limit 1 goes 4, 2, 1, 0.5, 0. The factor is the
    // share that is kept, unlike in ConvergeToTarget.
    if (v == 0.0f || std::fabs(v) < cutoffLimit)
        v = 0.0f;
    else
        v *= convergeFactor;
    return v;
}

float VoMath::ConvergeToTarget(float& v, float targetValue, float convergeFactor,
                               float cutoffLimit) {
    if (v == targetValue) return v;
    // Here the factor is the share of the gap that is closed: from 0 towards 10 with 0.5 the steps
    // are 5, then 7.5. The limit applies to the remaining gap and makes the value land exactly on
    // the target.
    const float d = targetValue - v;
    if (std::fabs(d) < cutoffLimit)
        v = targetValue;
    else
        v = v + d * convergeFactor;
    return v;
}

float VoMath::Cap(float& v, float min, float max) {
    if (v < min) v = min;
    // Tested last, so max wins if the bounds are reversed: 5 with min 8 and max 3 becomes 8, then
    // 3.
    if (v > max) v = max;
    return v;
}

int VoMath::Cap(int& v, int min, int max) {
    if (v < min) v = min;
    if (v > max) v = max;
    return v;
}

float VoMath::DifferenceFactor(float value, float anchor) {
    // The shortfall as a share of the anchor: 75 against 100 gives 0.25, 125 gives -0.25. An
    // anchor of 0 has no finite result.
    return (anchor - value) / anchor;
}

float VoMath::DirectionFromPosition(platform::Vec2 origin, platform::Vec2 target) {
    // Reversing y makes the angle grow clockwise from +x, and the quarter turn moves its zero to
    // +y. A target straight up gives -π/2 + π/2 = 0, one to the right π/2; one up and left by
    // equal amounts gives -π/4, which TreatAngle wraps to 7π/4. Equal points give π/2.
    return TreatAngle(std::atan2(origin.y - target.y, target.x - origin.x) + RIGHT_ANGLE);
}

float VoMath::DirectionFromPosition(platform::Vec3 origin, platform::Vec3 target) {
    return DirectionFromPosition(platform::Vec2{origin.x, origin.y},
                                 platform::Vec2{target.x, target.y});
}

float VoMath::DirectionFromVector(float x, float y) {
    return DirectionFromPosition(platform::Vec2{0.0f, 0.0f}, platform::Vec2{x, y});
}

float VoMath::DirectionFromVector(platform::Vec2 vector) {
    return DirectionFromVector(vector.x, vector.y);
}

float VoMath::TreatAngle(float angle) {
    // Infinity stays infinite however often CIRCLE is subtracted, so the loop below would not end.
    if (!std::isfinite(angle)) return 0.0f;
    // The wrap is step by step, each step rounded in single precision (an exact remainder
    // gives other results many turns out). Past 2^20 the steps would stall or take too long,
    // so there the remainder comes first.
    if (std::fabs(angle) > 1048576.0f) angle = std::fmod(angle, CIRCLE);
    while (angle >= CIRCLE) angle -= CIRCLE;
    while (angle < 0.0f) angle += CIRCLE;
    // A tiny negative angle plus 2π rounds to 2π itself, which is the bearing 0.
    if (angle >= CIRCLE) angle = 0.0f;
    return angle;
}

float VoMath::DistanceSquared2d(platform::Vec2 p1, platform::Vec2 p2) {
    const float dx = p2.x - p1.x;
    const float dy = p2.y - p1.y;
    // Compare this with a squared radius: points 3 and 4 apart on the axes give 25, not 5.
    return dx * dx + dy * dy;
}

float VoMath::DistanceSquared2d(const platform::GameObject& p1, const platform::GameObject& p2) {
    const platform::Vec3 a = platform::WorldPosition(p1);
    const platform::Vec3 b = platform::WorldPosition(p2);
    return DistanceSquared2d(platform::Vec2{a.x, a.y}, platform::Vec2{b.x, b.y});
}

float VoMath::LocalDistance(const platform::GameObject& p1, const platform::GameObject& p2) {
    const platform::Vec3 a = p1.transform().localPosition;
    const platform::Vec3 b = p2.transform().localPosition;
    return std::sqrt(DistanceSquared2d(platform::Vec2{a.x, a.y}, platform::Vec2{b.x, b.y}));
}

platform::Vec2 VoMath::GetClosestPointToSegment2D(platform::Vec2 segmentStart,
                                                  platform::Vec2 segmentEnd,
                                                  platform::Vec2 targetPoint) {
    const platform::Vec2 d = segmentEnd - segmentStart;
    const platform::Vec2 v = targetPoint - segmentStart;
    const float dd = d.x * d.x + d.y * d.y;
    // A segment of zero length is its start point.
    if (dd == 0.0f) return segmentStart;
    // The projection of the target as a share of the segment: from (0, 0) to (10, 0), the target
    // (4, 3) gives 40 / 100 = 0.4, hence (4, 0). The target (15, 3) gives 1.5, which the clamp
    // turns into the end point.
    float t = (v.x * d.x + v.y * d.y) / dd;
    t = std::clamp(t, 0.0f, 1.0f);
    return segmentStart + d * t;
}

void VoMath::SetX(platform::Transform& t, float val) {
    t.localPosition.x = val;
}
void VoMath::SetY(platform::Transform& t, float val) {
    t.localPosition.y = val;
}
void VoMath::SetZ(platform::Transform& t, float val) {
    t.localPosition.z = val;
}
void VoMath::AddX(platform::Transform& t, float val) {
    t.localPosition.x += val;
}
void VoMath::AddY(platform::Transform& t, float val) {
    t.localPosition.y += val;
}
void VoMath::AddZ(platform::Transform& t, float val) {
    t.localPosition.z += val;
}
void VoMath::SetX(platform::Component& c, float val) {
    SetX(c.gameObject().transform(), val);
}
void VoMath::SetY(platform::Component& c, float val) {
    SetY(c.gameObject().transform(), val);
}
void VoMath::SetZ(platform::Component& c, float val) {
    SetZ(c.gameObject().transform(), val);
}
void VoMath::AddX(platform::Component& c, float val) {
    AddX(c.gameObject().transform(), val);
}
void VoMath::AddY(platform::Component& c, float val) {
    AddY(c.gameObject().transform(), val);
}
void VoMath::AddZ(platform::Component& c, float val) {
    AddZ(c.gameObject().transform(), val);
}

}  // namespace Vo
