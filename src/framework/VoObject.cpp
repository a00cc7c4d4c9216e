/*
 * Keeps a component's position, scale and colour in cached fields, filled once from the scene
 * object by Awake or by the first read through a getter, whichever comes first. Position writes
 * change the cache and reach the transform at once or at Project(), while scale and colour writes
 * go straight on to the virtual setters. Timers and flashes are registered with VoTime and
 * remembered in delegateList, which the deactivation hook and Terminate use to remove them.
 */
#include "framework/VoObject.h"

#include <algorithm>

#include "framework/VoPoolObject.h"
#include "platform/core/GameObject.h"
#include "util/VoMath.h"

namespace Vo {

void VoObject::Awake() {
    SetFirstLocal();
}

void VoObject::SetFirstLocal() {
    if (localInit) return;
    // Set before the virtual calls below: an override that reads through x() or Color() would
    // otherwise come back here without end.
    localInit = true;
    SetLocalPosition();
    SetLocalScale();
    SetLocalColor();
}

void VoObject::SetLocalPosition() {
    const platform::Vec3 p = gameObject().transform().localPosition;
    _x = p.x;
    _y = p.y;
    _z = p.z;
}

void VoObject::SetLocalScale() {
    _Scale = GetScale();
}

void VoObject::SetLocalColor() {
    _Color = GetColor();
}

float VoObject::GetX() {
    if (!localInit) SetFirstLocal();
    return _x;
}

float VoObject::GetY() {
    if (!localInit) SetFirstLocal();
    return _y;
}

float VoObject::GetZ() {
    if (!localInit) SetFirstLocal();
    return _z;
}

void VoObject::SetX(float value) {
    _x = value;
    if (_AutoProjection) VoMath::SetX(gameObject().transform(), _x);
}

void VoObject::SetY(float value) {
    _y = value;
    if (_AutoProjection) VoMath::SetY(gameObject().transform(), _y);
}

void VoObject::SetZ(float value) {
    _z = value;
    if (_AutoProjection) VoMath::SetZ(gameObject().transform(), _z);
}

void VoObject::Project() {
    // Goes through the getters so that the cache is filled first; the raw fields might still hold
    // their zeros and move the object to the origin.
    gameObject().transform().localPosition = {GetX(), GetY(), GetZ()};
}

platform::Color VoObject::Color() {
    if (!localInit) SetFirstLocal();
    return GetColor();
}

void VoObject::SetColorValue(platform::Color value) {
    _Color = value;
    SetColor();
}

float VoObject::Scale() {
    if (!localInit) SetFirstLocal();
    return GetScale();
}

void VoObject::SetScaleValue(float value) {
    _Scale = value;
    SetScale();
}

float VoObject::GetScale() {
    return gameObject().transform().localScale.x;
}

void VoObject::SetScale() {
    gameObject().transform().localScale = {_Scale, _Scale, _Scale};
}

float VoObject::RotationByRadians() const {
    return gameObject().transform().localEulerAngles.z * Eul2Rad;
}

void VoObject::SetRotationByRadians(float value) {
    // Replaces all three angles, x and y with zero. A value of pi/2 (1.5708) gives z = -90, which
    // RotationByRadians turns back into 1.5708.
    gameObject().transform().localEulerAngles = VectorRad2Eul * value;
}

VoPoolObject* VoObject::PoolObject() {
    // Only a found component is kept; after a miss the next call looks again, so one added later
    // is still picked up.
    if (!_poolObject) _poolObject = gameObject().GetComponent<VoPoolObject>();
    return _poolObject.Get();
}

void VoObject::InitializeDelegates() {
    if (VoPoolObject* pool = PoolObject())
        pool->AddDelegates(VoidDelegate::Bind<&VoObject::OnActivate>(*this),
                           VoidDelegate::Bind<&VoObject::OnDeactivate>(*this));
}

void VoObject::OnActivate() {
    // Forgets the list without removing anything from VoTime; OnDeactivate is what removes the
    // timers of the previous use.
    delegateList.clear();
}

void VoObject::OnDeactivate() {
    RemoveAllTimers();
}

void VoObject::Terminate() {
    RemoveAllTimers();
}

void VoObject::Deactivate() {
    if (VoPoolObject* pool = PoolObject()) {
        pool->Deactivate();
        return;
    }
    OnDeactivate();
    gameObject().SetActive(false);
}

void VoObject::SetTimeSpaceType(VoTime::TimeSpaceType value) {
    _TimeSpaceType = value;
    hasTimeSpace_ = true;
}

VoTime::TimeSpace& VoObject::TimeSpace() {
    if (!hasTimeSpace_) {
        _TimeSpaceType = VoTime::TimeSpaceType::Game;
        hasTimeSpace_ = true;
    }
    return VoTime::GetTimeSpaceOf(_TimeSpaceType);
}

float VoObject::DeltaTime() {
    return TimeSpace().DeltaTime();
}

void VoObject::AddTimer(VoidDelegate timeDelegate, float gapInSeconds, int repeatCount) {
    VoTime::Add(_TimeSpaceType, timeDelegate, &gameObject(), gapInSeconds, repeatCount);
    delegateList.push_back(timeDelegate);
}

void VoObject::AddFlash(VoidDelegate flashOn, VoidDelegate flashOff, float gap, int timesToFlash,
                        VoidDelegate onComplete) {
    VoTime::Flash(_TimeSpaceType, flashOn, flashOff, &gameObject(), gap, timesToFlash, onComplete);
    // Only flashOn is remembered, so it is the delegate that RemoveTimerOrFlash must be given to
    // take a flash off the list.
    delegateList.push_back(flashOn);
}

void VoObject::RemoveTimerOrFlash(VoidDelegate timeDelegate) {
    VoTime::Remove(timeDelegate);
    const auto it = std::find(delegateList.begin(), delegateList.end(), timeDelegate);
    if (it != delegateList.end()) delegateList.erase(it);
}

void VoObject::RemoveAllTimers() {
    // A flashOff run by a removal may add to the list or empty it: index, size read each time.
    for (std::size_t i = 0; i < delegateList.size(); ++i) VoTime::Remove(delegateList[i]);
    delegateList.clear();
}

}  // namespace Vo
