/*
 * Stores the line's look but not its end points, which are set through SetPosition.
 */
#include "Pool/PoolLine.h"

#include <engine/Scene.h>

QV_REGISTER_COMPONENT(PoolLine);

void PoolLine::Serialize(engine::Fields& f) {
  f("color", color);
  f("width", width);
  f("dashed", dashed);
}
