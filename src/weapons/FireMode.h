// How every gun fires; one process-wide choice held by GameManager.
#pragma once

enum class FireMode { Auto = 0, Burst = 1, Single = 2, Shake = 3 };
