#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/TweenSystem.h"

namespace ll {

class Zombie;
class SpriteRenderer;
class Rigidbody2D;
class Collider2D;
class HingeJoint2D;

// What the loose calf and the loose hand share: a prop that takes the place of
// a torn-off limb with the limb's motion, hinged to the stump by a weak joint,
// and that lands only on its own zombie's ground.
class FakeLimb : public Component {
  public:
    // Cap on the prop joint's break force and torque.
    static constexpr float maxForce = 65.0f;

    SpriteRenderer* bodyRender = nullptr;
    SpriteRenderer* bloodRender = nullptr;
    SpriteRenderer* weafRender = nullptr;
    Rigidbody2D* r2d = nullptr;
    Collider2D* col2d = nullptr;
    // Mass as set in the template; taken from the body when left at 0.
    float cachedMass = 0;
    Zombie* control = nullptr;

    void Awake() override;
    void OnDisable() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;

    // Takes over the motion of the limb's body.
    void SetRigiBody(Rigidbody2D* body);
    // Hinges the prop as the limb was (limits copied, break limits capped).
    void AddJoint(const HingeJoint2D& joint);
    // A push for one physics step.
    void AddForce(Vec2 force);

  protected:
    // Sprite, colour and visibility of `from` onto `to`.
    static void CopyRender(const SpriteRenderer* from, SpriteRenderer* to);
    void FindComponents();

  private:
    TweenHandle settle_;
};

// The loose calf (pool kind Cafl_Fake).
class FakeCalf : public FakeLimb {
  public:
    SpriteRenderer* footRender = nullptr;
    SpriteRenderer* wearFootRender = nullptr;

    void SetRender(const SpriteRenderer* bodyRender, const SpriteRenderer* bloodRender,
                   const SpriteRenderer* weafRender, const SpriteRenderer* footRender,
                   const SpriteRenderer* wearFootRender);
};

}  // namespace ll
