/*
 * Replaces the configured name with the scene object's own when isUseObjectName is set.
 */
#include "services/NAnalytic.h"

#include "platform/core/GameObject.h"

void NAnalytic::Start() {
    if (isUseObjectName) name = gameObject().name();
}
