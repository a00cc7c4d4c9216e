// Small value types shared by the runtime and the app: vectors and colours.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    // Compares exactly, without a tolerance, so results that differ only by rounding are unequal.
    friend bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3, Vec3) = default;

    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }

    // Moves `current` straight towards `target` by at most `maxDelta`, landing exactly on it.
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
        const Vec3 d = target - current;
        const float dist = d.Length();
        // The zero test matters when maxDelta is negative: the first test then fails even at
        // distance 0, and the division below would be 0/0. From (0,0,0) to (10,0,0) with maxDelta
        // 4, the scale is 0.4 and the result (4,0,0).
        if (dist <= maxDelta || dist == 0.0f) return target;
        return current + d * (maxDelta / dist);
    }
};

// t is not clamped: from 0 to 10, a t of 1.5 gives 15.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
// A NaN passes through unchanged, which is why ToByte tests for it first.
inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    friend bool operator==(Color, Color) = default;

    static Color Lerp(Color from, Color to, float t) {
        return {platform::Lerp(from.r, to.r, t), platform::Lerp(from.g, to.g, t),
                platform::Lerp(from.b, to.b, t), platform::Lerp(from.a, to.a, t)};
    }

    // Hue, saturation and value in 0..1; a hue of 1 wraps to red like 0.
    static Color HSVToRGB(float h, float s, float v) {
        if (s <= 0.0f) return {v, v, v, 1.0f};
        // Subtracting the floor drops whole turns, also for negative hues: -0.25 becomes 0.75, so
        // hh is 4.5, sector 4 with f 0.5.
        const float hh = (h - std::floor(h)) * 6.0f;
        // For a tiny negative hue the subtraction can round up to exactly 1, making hh 6; the
        // remainder brings that back to sector 0.
        const int sector = static_cast<int>(hh) % 6;
        const float f = hh - std::floor(hh);
        // Within a sector one channel stays at v, one at p, and the third falls along q or rises
        // along t. Hue 0.25 with s and v at 1 has hh 1.5, so sector 1 gives q = 0.5 and the colour
        // (0.5, 1, 0).
        const float p = v * (1.0f - s);
        const float q = v * (1.0f - s * f);
        const float t = v * (1.0f - s * (1.0f - f));
        switch (sector) {
            case 0:
                return {v, t, p, 1.0f};
            case 1:
                return {q, v, p, 1.0f};
            case 2:
                return {p, v, t, 1.0f};
            case 3:
                return {p, q, v, 1.0f};
            case 4:
                return {t, p, v, 1.0f};
            default:
                return {v, p, q, 1.0f};
        }
    }

    // Alpha is ignored, and HSVToRGB always returns alpha 1, so a caller that needs it must carry
    // it across a round trip itself.
    static void RGBToHSV(Color c, float& h, float& s, float& v) {
        const float maxc = std::max({c.r, c.g, c.b});
        const float minc = std::min({c.r, c.g, c.b});
        const float delta = maxc - minc;
        v = maxc;
        s = maxc > 0.0f ? delta / maxc : 0.0f;
        // Greys have no hue; leaving here with 0 also avoids dividing by a zero delta.
        if (delta <= 0.0f) {
            h = 0.0f;
            return;
        }
        float hh = 0.0f;
        // Exact comparison works because maxc is a copy of one of the channels.
        if (maxc == c.r)
            hh = (c.g - c.b) / delta;
        else if (maxc == c.g)
            hh = 2.0f + (c.b - c.r) / delta;
        else
            hh = 4.0f + (c.r - c.g) / delta;
        hh /= 6.0f;
        // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5, then about -0.083, and
        // wraps to about 0.917.
        if (hh < 0.0f) hh += 1.0f;
        h = hh;
    }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// A colour as four bytes. From a Color each channel is clamped into 0..1 and rounded to the
// nearest of 256 steps, so a byte divided by 255 comes back as the same byte.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    friend bool operator==(Color32, Color32) = default;

    static std::uint8_t ToByte(float v) {
        // NaN becomes 0 here because lround has no defined result for it. Halves round away from
        // zero: 0.5 gives 127.5 and so 128.
        return static_cast<std::uint8_t>(std::lround(Clamp01(std::isnan(v) ? 0.0f : v) * 255.0f));
    }
    static Color32 From(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
    Color ToColor() const {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
    }
};

}  // namespace platform
