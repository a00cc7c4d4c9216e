// Base of the framework's scene components: cached local position, uniform scale and colour
// (a write reaches the scene object at once only with automatic projection, otherwise on
// Project()), rotation about z in radians with the framework's sign (a positive angle is a
// negative engine rotation), pool hooks, and timers and flashes in a time space chosen per
// object that are all removed when the object is deactivated or terminated.
//
// Derived components bind the cache to other properties by overriding the virtual getters and
// setters (a sprite's colour, say); the base binds position and scale to the local transform
// and keeps the colour as a plain value.
#pragma once

#include <string>
#include <vector>

#include "framework/Delegate.h"
#include "framework/VoTime.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Vo {

class VoPoolObject;

class VoObject : public platform::Component {
  public:
    static constexpr float Eul2Rad = -0.017453292f;
    static constexpr float Rad2Eul = -57.29578f;
    static constexpr platform::Vec3 VectorRad2Eul{0.0f, 0.0f, -57.29578f};

    float x() { return GetX(); }
    void set_x(float value) { SetX(value); }
    float y() { return GetY(); }
    void set_y(float value) { SetY(value); }
    float z() { return GetZ(); }
    void set_z(float value) { SetZ(value); }
    // As stored, without the first-read step.
    platform::Vec3 Position() const { return {_x, _y, _z}; }

    platform::Color Color();
    void SetColorValue(platform::Color value);
    float Scale();
    void SetScaleValue(float value);
    float RotationByRadians() const;
    void SetRotationByRadians(float value);

    bool AutoProjection() const { return _AutoProjection; }
    const std::string& VoName() const { return voName_; }

    virtual void Project();
    // Points the pool hooks of this object's pool component at this component.
    void InitializeDelegates();
    virtual void Terminate();

  protected:
    void Awake() override;  // the creation hook

    virtual float GetX();
    virtual void SetX(float value);
    virtual float GetY();
    virtual void SetY(float value);
    virtual float GetZ();
    virtual void SetZ(float value);
    virtual void SetLocalPosition();
    virtual void SetColor() {}
    virtual platform::Color GetColor() { return _Color; }
    virtual void SetLocalColor();
    virtual void SetScale();
    virtual float GetScale();
    virtual void SetLocalScale();
    virtual void OnActivate();
    virtual void OnDeactivate();

    void SetAutoProjection(bool value) { _AutoProjection = value; }
    // Gives the object back to its pool, or deactivates it.
    void Deactivate();

    VoTime::TimeSpaceType TimeSpaceType() const { return _TimeSpaceType; }
    void SetTimeSpaceType(VoTime::TimeSpaceType value);
    float DeltaTime();

    void AddTimer(VoidDelegate timeDelegate, float gapInSeconds, int repeatCount);
    void AddFlash(VoidDelegate flashOn, VoidDelegate flashOff, float gap, int timesToFlash,
                  VoidDelegate onComplete);
    void RemoveTimerOrFlash(VoidDelegate timeDelegate);
    void RemoveAllTimers();
    void SetFirstLocal();

    const std::vector<VoidDelegate>& RememberedTimers() const { return delegateList; }

    float _x = 0.0f;
    float _y = 0.0f;
    float _z = 0.0f;
    platform::Color _Color{0.0f, 0.0f, 0.0f, 0.0f};
    float _Scale = 1.0f;

  private:
    VoPoolObject* PoolObject();
    // The space is looked up through VoTime each time rather than kept as a pointer, so that
    // a VoTime made again (another engine) is never reached through a stale one.
    VoTime::TimeSpace& TimeSpace();

    bool localInit = false;
    bool _AutoProjection = false;
    std::string voName_;
    platform::Ref<VoPoolObject> _poolObject;
    VoTime::TimeSpaceType _TimeSpaceType = VoTime::TimeSpaceType::Game;
    bool hasTimeSpace_ = false;
    std::vector<VoidDelegate> delegateList;
};

}  // namespace Vo
