/*
 * Requests landscape-left at the start and on every update, without first comparing the current
 * orientation.
 */
#include "Coman/Landscape.h"

#include <engine/Device.h>
#include <engine/Scene.h>

QV_REGISTER_COMPONENT(Landscape);

void Landscape::Start() {
  engine::Device::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
}

void Landscape::Update() {
  engine::Device::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
}
