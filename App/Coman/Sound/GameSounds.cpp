/*
 * Registers the five sound holders as components and supplies the extra clips of three of them.
 * The template's Start calls LoadExtraClips, which fills the static clips, and its ClipFor asks
 * ExtraClip for a name it does not map itself. A null from there makes PlayAudio call
 * ReportUnknownName and play nothing.
 */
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

// Asked after the shared names, so an extra name equal to one of those would never be reached.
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

// Hides the template's silent default; the call goes through Holder, so no virtual function is
// involved.
void ChessAudio::ReportUnknownName(std::string_view /*name*/) {
  engine::Log::Info("Audio not found");
}

void PoolAudio::LoadExtraClips() {
  cueHit = engine::AudioClip::Load("CueHit");
  ballHit = engine::AudioClip::Load("BallHit");
  railHit = engine::AudioClip::Load("Rail");
  pocket = engine::AudioClip::Load("Pocket");
}

const engine::AudioClip* PoolAudio::ExtraClip(std::string_view name) {
  if (name == "CueHit") return &cueHit;
  if (name == "BallHit") return &ballHit;
  if (name == "Rail") return &railHit;
  if (name == "Pocket") return &pocket;
  return nullptr;
}
