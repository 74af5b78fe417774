#pragma once
// Bake settings of a level's navmesh, as scene data. The first active
// NavMeshSettings in the scene is used; without one the defaults hold.
#include "platform/nav/NavBake.h"
#include "platform/runtime/Component.h"

namespace platform {

class NavMeshSettings final : public Component {
public:
    NavBakeSettings settings;

    void Reflect(FieldVisitor& v) override {
        Field(v, "agentRadius", settings.agentRadius);  // world units, ≥ 0
        Field(v, "agentHeight", settings.agentHeight);  // world units, > 0
        Field(v, "maxClimb", settings.maxClimb);        // world units, ≥ 0
        Field(v, "maxSlope", settings.maxSlope);        // degrees, 0..89
        Field(v, "cellSize", settings.cellSize);        // world units, > 0; 0.2-0.3 suits a level
        Field(v, "tileSize", settings.tileSize);        // cells, 8..256: what a change rebuilds at least
    }
};

}  // namespace platform
