#pragma once
#include <memory>

#include "engine/Routine.h"

namespace engine::detail {
std::shared_ptr<RoutineState> StartRoutineState(Routine routine, Component* owner);
void RunRoutines();
// Real seconds until the soonest timed wait of a routine ends (infinity when none waits on a
// clock); 0 when one waits for the next frame or a condition tested every frame.
double SecondsToNextRoutineWake();
void StopRoutineState(RoutineState& s);
void ClearAllRoutines();
void Step(RoutineState& s);
}  // namespace engine::detail
