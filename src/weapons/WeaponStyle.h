// The weapon family: picks the catalogue list, the dojo and the rank text.
#pragma once

enum class WeaponStyle { Rifle = 0, Saber = 1, Scifi = 2 };
