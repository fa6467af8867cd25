#pragma once
// The shooter's aiming geometry as plain functions: how a drag turns the cue, where the cue ball
// may be carried, what the spin pad and the elevation bar read, where the guide lines go and
// which impulse a strike gives. No engine objects: the cue stick, the controller and the pads
// call these and the tests check them on their own.
//
// World conventions: metres, y up, the bed in the x-z plane. The table is seen from above with
// world +x to the screen's right and world -z to the screen's top, so the picture is the table
// as it is, not its mirror image: a turn that looks clockwise on the screen is clockwise on the
// table, and side spin on the right of the ball is on the ball's right.
#include <functional>
#include <optional>
#include <string>

#include "engine/Math.h"

namespace PoolAim {

using engine::Vec2;
using engine::Vec3;

inline constexpr Vec3 kUp{0, 1, 0};

// Physics layers the aim display tells apart.
inline constexpr int kPocketLayer = 9;
inline constexpr int kRailLayer = 10;
// The first casts see every layer but the bed's; the trajectory cast sees pockets and rails.
inline constexpr int kAimCastMask = -65;
inline constexpr int kTrajectoryCastMask = 1536;
inline constexpr float kAimCastDistance = 3.0f;

// ---- Turning the cue

// Degrees the cue turns (clockwise on the screen for positive values) for one frame's pointer
// movement `delta` (screen pixels, y up) of a press that began right of / above the cue ball on
// the screen. The turn grows with the square of the pointer speed: 10 pixels in one 1/60 s frame
// turn about 0.17 degrees, the same 10 pixels in two frames about 0.08.
float TurnDegrees(Vec2 delta, bool pressedRightOfBall, bool pressedAboveBall, float frameTime);

// `direction` (horizontal) turned clockwise on the screen by `degrees`.
Vec3 TurnClockwise(Vec3 direction, float degrees);
// The clockwise screen angle in degrees (-180 .. 180) from `from` to `to`, both horizontal.
float ClockwiseDegrees(Vec3 from, Vec3 to);

// ---- Ball in hand

// The three markers of the table bed and the kitchen (their x and z are what counts).
struct BedMarkers {
  Vec3 bedTopLeft;
  Vec3 bedBottomRight;
  Vec3 kitchenBottomRight;
};
// `wanted` kept on the bed: x from the bed's left edge to the head string while the next shot is
// a break (`isBreakShot`), else to the bed's right edge; z between the two bed markers whichever
// way round they lie. A lower bound wins over an upper one.
Vec3 ClampBallInHand(Vec3 wanted, const BedMarkers& markers, bool isBreakShot);

// ---- Spin pad

struct SpinPadReading {
  Vec3 strikePoint;  // the marker's place in the pad's local space
  Vec3 knob;         // the draggable knob's place
  Vec2 spin;         // what the pad announces, each axis in -1 .. 1
};
// The pad's reading for a pointer at `local` (the pad's local space): each of x and y snaps to 0
// within `snap` of the centre, and a point beyond `padRadius` is pulled back onto the rim.
SpinPadReading ReadSpinPad(Vec3 local, float padRadius, float knobRadius, float snap);
// The strike offset the cue stick keeps for a pad value: at most half a ball radius off centre.
Vec2 SpinOffset(Vec2 padValue, float ballRadius);

// ---- Elevation bar

inline constexpr float kMaxElevation = 45.0f;
// The angle after a drag step of `movement` pixels: the step counts its length, downwards as a
// negative one, a tenth of a degree a pixel, and the angle stays within 0 .. 45.
float NextElevation(float current, Vec2 movement);
// The label's text: the angle in whole degrees, the nearest one ("12.6" shows "13").
std::string ElevationText(float degrees);

// ---- Guide lines

// What the aim sphere cast met: contact point, surface normal (towards the cast), layer.
struct AimHit {
  Vec3 point;
  Vec3 normal;
  int layer = 0;
};
struct AimPicture {
  Vec3 ghost;                           // the cue ball's centre at the contact
  Vec3 aimStart, aimEnd;                // the pivot to the near side of the ghost ball
  Vec3 trajectoryStart, trajectoryEnd;  // both at the origin when the aim ends in a pocket
};
// Meets pockets and rails only; the contact point when the ray hits within `maxDistance`.
using TrajectoryCast =
    std::function<std::optional<Vec3>(Vec3 origin, Vec3 direction, float maxDistance)>;
// The aim line, ghost ball and trajectory for a cast from `pivot` (the cue ball's centre) that met
// `hit`: a ball sends its own path along -normal from the contact, a rail reflects the aim, a
// pocket shows no trajectory.
AimPicture PictureAim(Vec3 pivot, const AimHit& hit, float ballRadius, float trajectoryLength,
                      const TrajectoryCast& cast);

// ---- Strike

struct StrikeSetup {
  Vec3 pivot;       // where the stick turns: the cue ball's centre
  Vec3 aim;         // unit horizontal aim direction
  Vec3 ballCentre;  // the cue ball's collider centre
  float ballRadius = 0.028575f;
  Vec2 spin;            // strike offset (SpinOffset): x to the ball's right, y up
  float elevation = 0;  // degrees
  float maxPower = 1;
  float maxForceForSwerve = 0;
  float minElevationForSwerve = 0;
};
struct StrikeImpulse {
  Vec3 impulse;  // momentum given to the cue ball
  Vec3 point;    // where on the ball it is given
};
// The impulse of a strike at `power` (the slider's value): its strength is maxPower x power; it
// meets the ball behind its centre, moved by the spin; a raised cue with side spin swerves (the
// direction is taken with the small swerve weight instead of the strength, so the off-centre
// contact bends it more); the elevation tilts it down into the bed.
StrikeImpulse ComputeStrike(const StrikeSetup& setup, float power);

}  // namespace PoolAim
