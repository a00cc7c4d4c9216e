// Ease curve names of the framework's vocabulary; part of its public surface, taken by no
// operation yet.
#pragma once

namespace Vo {

enum class EaseType {
    Linear = 0,
    Out = 1,
    In = 2,
    InOut = 3,
    BounceOut = 4,
    BounceIn = 5,
    BounceInOut = 6,
    BackOut = 7,
    BackIn = 8,
    BackInOut = 9,
    ElasticOut = 10,
    ElasticIn = 11,
    ElasticInOut = 12,
    SinIn = 13,
    SinOut = 14,
    SinInOut = 15,
    CircInOut = 16,
    QuadInOut = 17,
    QuartInOut = 18,
};

}  // namespace Vo
