#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Scene.h"

namespace ll {

class Player;

// A field item on the road: taken when the player walks into its trigger.
class Item : public Component {
  public:
    ClipPtr audioClip;  // played when taken; may be empty

    virtual void OnInis() {}
    // Plays the pick-up sound, returns to the pool and leaves the item list.
    virtual void TakeItem(Player* player);
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace ll
