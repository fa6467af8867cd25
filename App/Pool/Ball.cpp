#include "Pool/Ball.h"

#include <string>

#include "engine/Log.h"
#include "engine/Scene.h"

QV_REGISTER_COMPONENT(Ball);

void Ball::Serialize(engine::Fields& f) {
  f("type", type);
  f("number", number);
  f("animationDuration", animationDuration);
  if (static_cast<int>(type) < 0 || static_cast<int>(type) > 3) {
    engine::Log::Error("Ball '" + gameObject().name() + "': type " +
                       std::to_string(static_cast<int>(type)) + " is no ball kind; read as Solid");
    type = BallType::Solid;
  }
  if (number < 0 || number > 15) {
    engine::Log::Error("Ball '" + gameObject().name() + "': number " + std::to_string(number) +
                       " is outside 0..15; read as 0");
    number = 0;
  }
}
