#pragma once
// The physics queries the aim display and the pointer handling make, over the engine's casts:
// the aim's sphere cast (every layer but the bed's), the trajectory's ray against pockets and
// rails, and the object under a point of the table as the straight-down camera sees it.
#include <optional>

#include <engine/GameObject.h>
#include <engine/Math.h>

#include "Pool/Aiming.h"

namespace PoolCasts {

// The ball radius every cast and check uses.
float BallRadius();

std::optional<PoolAim::AimHit> AimCast(engine::Vec3 pivot, float radius, engine::Vec3 direction);
std::optional<engine::Vec3> TrajectoryCast(engine::Vec3 origin, engine::Vec3 direction,
                                           float maxDistance);
// The first object a vertical ray from above meets over `onTable` (its x and z count).
engine::GameObject* ObjectUnder(engine::Vec3 onTable);

}  // namespace PoolCasts
