#pragma once
// The pool table seen from straight above, drawn into the landscape screen: cloth, cushions,
// rails with their sights, the six pockets and the balls. The world's origin (the bed's
// centre) sits at the middle of this object's rectangle; world +x runs to the screen's right
// and world -z to its top, so nothing is mirrored (see Pool/Aiming.h). The same projection
// serves the pointer: the camera looks straight down, so a screen point is a vertical ray.
//
// The balls are pictures under this object, one per ball of the table, shaded each frame from
// the ball's orientation while it turns, faded with the ball and hidden with it.
#include <memory>
#include <optional>
#include <vector>

#include <engine/Render.h>
#include <engine/UI.h>

// What the drawing needs of one ball object; empty for an object that is no ball. The balls
// themselves belong to the table (Pool/Ball.h); this is the one place the drawing reads them.
struct BallLook {
  int number = 0;  // 0 the cue ball, 1-15 the object balls
  bool visible = true;
  float alpha = 1;
  float radius = 0.028575f;
};
std::optional<BallLook> LookOfBall(const engine::GameObject& object);

struct TableProjection {
  engine::Vec2 centre;  // screen position of the world origin
  float scale = 1;      // screen pixels per metre

  engine::Vec2 ToScreen(engine::Vec3 world) const {
    return {centre.x + world.x * scale, centre.y - world.z * scale};
  }
  // The point at height `y` under a screen position.
  engine::Vec3 ToWorld(engine::Vec2 screen, float y = 0) const {
    return {(screen.x - centre.x) / scale, y, -(screen.y - centre.y) / scale};
  }
};

class PoolTableView : public engine::Graphic {
 public:
  // The bed's playing area and what lies round it, in metres.
  float bedLength = 2.54f;
  float bedWidth = 1.27f;
  float cushionWidth = 0.05f;
  float railWidth = 0.10f;
  float pocketRadius = 0.062f;
  // Where the head string crosses the bed (the kitchen lies left of it).
  float headStringX = -0.635f;
  // The object whose descendants are the balls (the table); the whole scene when unset.
  engine::Ref<engine::GameObject> table;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;
  void PopulateMesh(engine::UiMesh& mesh, const engine::Rect& rect,
                    const engine::Color& tint) const override;

  TableProjection Projection() const;
  // The ball pictures, one per ball found at start (tests read them).
  struct BallPicture {
    engine::Ref<engine::GameObject> ball;
    int number = 0;
    engine::Ref<engine::Image> image;
    engine::Quat shaded{2, 2, 2, 2};  // the orientation last shaded (none yet)
    float shadedAlpha = -1;
    int shadedSize = 0;
  };
  const std::vector<BallPicture>& ballPictures() const { return balls_; }

 private:
  void FindBalls();
  void SyncBall(BallPicture& b, const TableProjection& p);
  std::vector<BallPicture> balls_;
};
