#include "Coman/Sound/GameSounds.h"

#include <engine/Log.h>
#include <engine/Scene.h>

QV_REGISTER_COMPONENT(LudoSound);
QV_REGISTER_COMPONENT(SnakeAndLadderAudio);
QV_REGISTER_COMPONENT(ChessAudio);
QV_REGISTER_COMPONENT(TicTacToeAudio);
QV_REGISTER_COMPONENT(PoolAudio);

void LudoSound::LoadExtraClips() {
  playSafeOnStarSound = engine::AudioClip::Load("SafeOnStarSound");
}

const engine::AudioClip* LudoSound::ExtraClip(std::string_view name) {
  if (name == "PlaySafeOnStarSound") return &playSafeOnStarSound;
  return nullptr;
}

void ChessAudio::LoadExtraClips() {
  checkmate = engine::AudioClip::Load("checkmate");
  check = engine::AudioClip::Load("check");
  wrongMove = engine::AudioClip::Load("WrongMove");
}

const engine::AudioClip* ChessAudio::ExtraClip(std::string_view name) {
  if (name == "WrongMove") return &wrongMove;
  if (name == "check") return &check;
  if (name == "checkmate") return &checkmate;
  return nullptr;
}

void ChessAudio::ReportUnknownName(std::string_view /*name*/) {
  engine::Log::Info("Audio not found");
}
