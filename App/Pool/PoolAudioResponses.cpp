// The table's sounds, played from its channels: the strike, a ball struck by the cue ball, a
// cushion and a pocket.
#include "Coman/Sound/GameSounds.h"
#include "Pool/GameEvent.h"

QV_REGISTER_EVENT_RESPONSE(PoolAudio, PlayCueHit);
QV_REGISTER_EVENT_RESPONSE(PoolAudio, PlayBallHit);
QV_REGISTER_EVENT_RESPONSE(PoolAudio, PlayRailHit);
QV_REGISTER_EVENT_RESPONSE(PoolAudio, PlayPocket);
