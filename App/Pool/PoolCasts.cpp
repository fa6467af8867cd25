/*
 * Wraps the engine's casts for the aim code: a miss comes back as an empty optional or a null
 * pointer, and a hit as only the parts the caller needs. The functions keep no state, so they can
 * be called in any order.
 */
#include "Pool/PoolCasts.h"

#include <engine/Physics.h>

#include "Pool/Ball.h"

namespace PoolCasts {

float BallRadius() {
  return Ball::Radius();
}

std::optional<PoolAim::AimHit> AimCast(engine::Vec3 pivot, float radius, engine::Vec3 direction) {
  engine::RaycastHit hit;
  if (!engine::Physics::SphereCast(pivot, radius, direction, hit, PoolAim::kAimCastDistance,
                                   PoolAim::kAimCastMask))
    return std::nullopt;
  return PoolAim::AimHit{hit.point, hit.normal, hit.collider->layer()};
}

std::optional<engine::Vec3> TrajectoryCast(engine::Vec3 origin, engine::Vec3 direction,
                                           float maxDistance) {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin, direction, hit, maxDistance, PoolAim::kTrajectoryCastMask))
    return std::nullopt;
  return hit.point;
}

engine::GameObject* ObjectUnder(engine::Vec3 onTable) {
  // The camera's ray: from well above the table straight down, every layer.
  constexpr float kCameraHeight = 10.0f;
  engine::RaycastHit hit;
  // The ray starts at y = 10 whatever height onTable has, so an object wholly above that is not
  // met. No distance or mask is passed, so the engine's defaults apply.
  if (!engine::Physics::Raycast({onTable.x, kCameraHeight, onTable.z}, {0, -1, 0}, hit))
    return nullptr;
  return hit.object();
}

}  // namespace PoolCasts
