// Axes of the framework's vocabulary; part of its public surface, taken by no operation yet.
#pragma once

namespace Vo {

enum class Axis { X = 0, Y = 1, Z = 2, Scale = 3 };

}  // namespace Vo
