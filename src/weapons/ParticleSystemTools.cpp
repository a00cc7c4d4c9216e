/*
 * Visits the particle systems of an effect in one fixed order, which is what ties a recorded
 * colour to its system: the list holds settings by position alone. Recording and resetting use the
 * same walk, so the same descendants must be active at both times for each system to get its own
 * setting back.
 */
#include "weapons/ParticleSystemTools.h"

#include "platform/core/GameObject.h"

namespace {

using platform::GameObject;
using platform::ParticleSystem;

template <typename F>
void ForEachOnObject(const GameObject& object, F& visit) {
    for (std::size_t i = 0; i < object.componentCount(); ++i)
        if (auto* ps = dynamic_cast<ParticleSystem*>(&object.component(i))) visit(*ps);
}

// Activity is judged within the effect (activeSelf down from the root), so a whole effect that
// is hidden with its screen still records and restores the same systems.
template <typename F>
void ForEachBelow(const GameObject& object, bool includeInactive, F& visit) {
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        const GameObject& child = object.child(i);
        // Skipping a child cuts off its whole branch, so an active grandchild under an inactive
        // child is not visited either.
        if (!includeInactive && !child.activeSelf()) continue;
        ForEachOnObject(child, visit);
        ForEachBelow(child, includeInactive, visit);
    }
}

// The root system first, then the other systems of its object, then the descendants.
template <typename PS, typename F>
void ForEachSystem(PS& root, bool includeInactive, F&& visit) {
    visit(root);
    const GameObject& object = root.gameObject();
    auto others = [&](PS& ps) {
        // The root was visited first and turns up again among its object's components; this keeps
        // it to one visit.
        if (&ps != &root) visit(ps);
    };
    ForEachOnObject(object, others);
    ForEachBelow(object, includeInactive, visit);
}

}  // namespace

void ParticleSystemTools::ChangeParticleSystemColor(ParticleSystem* particleSystem,
                                                    platform::Color color) {
    if (!particleSystem) return;
    ForEachSystem(*particleSystem, true, [color](ParticleSystem& ps) {
        ps.startColor = platform::MinMaxGradient::FromColor(color);
    });
}

void ParticleSystemTools::ResetParticleSystemColor(
    ParticleSystem* particleSystem,
    const std::vector<platform::MinMaxGradient>& particleSystemOriginalColors) {
    if (!particleSystem) return;
    std::size_t i = 0;
    ForEachSystem(*particleSystem, false, [&](ParticleSystem& ps) {
        // With two recorded settings and three systems, the third is reached at i = 2 and keeps
        // its colour.
        if (i < particleSystemOriginalColors.size())
            ps.startColor = particleSystemOriginalColors[i];
        ++i;
    });
}

std::vector<platform::MinMaxGradient> ParticleSystemTools::RecordStartColors(
    const ParticleSystem& particleSystem) {
    std::vector<platform::MinMaxGradient> colors;
    ForEachSystem(particleSystem, false,
                  [&](const ParticleSystem& ps) { colors.push_back(ps.startColor); });
    return colors;
}
