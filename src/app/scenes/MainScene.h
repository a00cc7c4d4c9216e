// The main scene: the weapon simulator as a person plays it. Style buttons, the weapon pick
// list, the shooting dojo (counter, screen flash, shake hint, fire modes, backdrop) and the
// saber dojo (battery bar, backdrop), with the managers they reach through their singletons.
//
// Each catalogue record becomes a WeaponData whose model template builds the gun or saber
// from the record. Records, templates, clips and pictures are registered in the engine's
// resources on the first build and shared by later loads of the scene.
#pragma once

#include "app/data/Catalogue.h"
#include "platform/core/Engine.h"

namespace app {

// `debug`: the framework's debug flag in the scene data; `showFps`: the frame-rate meter.
void BuildMainScene(platform::Engine& engine, const Catalogue& catalogue, bool debug = true,
                    bool showFps = false);

}  // namespace app
