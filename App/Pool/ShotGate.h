#pragma once
// Which shot controls the local player may use now. The referee opens them (ready for a
// strike, ready for the cue ball to be placed by hand), a strike closes both until the referee
// opens them again, a decided game closes them for good, and online they stay closed while the
// other player is on move. Plain state, no engine objects.

class ShotGate {
 public:
  // The referee's ready events.
  void ReadyForStrike() { strikeOpen_ = true; }
  void ReadyForRepositioning() { carryOpen_ = true; }
  // The cue ball was struck: nothing more until the referee is ready again.
  void Struck() {
    strikeOpen_ = false;
    carryOpen_ = false;
  }
  // The game on the table is decided (the eight ball went down or off the table).
  void GameDecided() {
    decided_ = true;
    Struck();
  }
  // Online: whether the local player is on move (always true offline).
  void SetLocalOnMove(bool onMove) { localOnMove_ = onMove; }

  bool CanStrike() const { return strikeOpen_ && Playable(); }
  bool CanCarry() const { return carryOpen_ && Playable(); }
  bool decided() const { return decided_; }

 private:
  bool Playable() const { return !decided_ && localOnMove_; }
  bool strikeOpen_ = false;
  bool carryOpen_ = false;
  bool decided_ = false;
  bool localOnMove_ = true;
};
