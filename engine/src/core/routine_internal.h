#pragma once
#include <memory>

#include "engine/Routine.h"

namespace engine::detail {
std::shared_ptr<RoutineState> StartRoutineState(Routine routine, Component* owner);
void RunRoutines();
void StopRoutineState(RoutineState& s);
void ClearAllRoutines();
void Step(RoutineState& s);
}  // namespace engine::detail
