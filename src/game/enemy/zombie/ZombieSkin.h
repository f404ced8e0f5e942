#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "game/enemy/zombie/ZombieComponent.h"

namespace ll {

class ZombieBody;
class SpriteRenderer;
class Collider2D;
struct Sprite;

// The look of a zombie (the dog's as it is; base of the others): a random skin
// colour and random blood overlays at every spawn. It also owns the list of
// the zombie's body parts, which the death sequence and the spawner reach
// through it, and the authoring steps that assemble a template's parts.
class ZombieSkin : public ZombieComponent {
  public:
    std::vector<Color> colorList;
    std::vector<ZombieBody*> bodyList;
    std::vector<SpriteRenderer*> bloodList;
    bool allowChangeColor = true;

    void OnInits(Enemy* control) override;
    void OnClear() override;
    // Every part back to its living state.
    void ResetBody();
    // A new list of the parts.
    std::vector<ZombieBody*> GetBodyList() const;
    // Every part ignores (or collides again with) `collider`.
    void IgnoreCollision(Collider2D* collider, bool ignore);

    // Authoring steps, run when a template is built.
    // Dog parts: a part component on every node with a body and a sprite below
    // the zombie, chosen by name; fills bodyList.
    void SetupBody();
    // Keeps in bloodList only renderers whose node name contains "Blood".
    void ClearBlood();
    // Gives every overlay of bloodList a RandomSprite with the sprites of `sprites`
    // whose names match the overlay's part (see BloodStem).
    void SetupBloodSprites(const std::vector<const Sprite*>& sprites);
    // The sprite-name stem of the blood overlays of a part node, from the part's
    // name (and for calves and forearms the side in its parent's name); empty
    // when the name is not a known part.
    static const char* BloodStem(const Node& part);

  protected:
    // Shows every overlay at random, one half each.
    void RandomBloodVisibility();
    // Each overlay takes a random sprite of its own.
    void RandomBloodSprites();
    // The zombie on this node, for the authoring steps (zControl is set only at spawn).
    Zombie* Owner() const;
};

}  // namespace ll
