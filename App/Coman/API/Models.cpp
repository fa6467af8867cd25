#include "Coman/API/Models.h"

// Vectors own their elements, so a member-wise copy shares no array with its source: a copy's
// board cells and token locations can change without touching the original.

LudoPlayerDataModel LudoPlayerDataModel::DeepCopy() const {
  return *this;
}

SALPlayerDataModel SALPlayerDataModel::DeepCopy() const {
  return *this;
}

LudoDataModel LudoDataModel::DeepCopy() const {
  return *this;
}

SALDataModel SALDataModel::DeepCopy() const {
  return *this;
}

ChessDataModel ChessDataModel::DeepCopy() const {
  return *this;
}

TicTacToeDataModel TicTacToeDataModel::DeepCopy() const {
  return *this;
}

PoolDataModel PoolDataModel::DeepCopy() const {
  return *this;
}
