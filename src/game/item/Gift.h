#pragma once
#include "game/item/Item.h"
#include "game/item/TapTargets.h"

namespace ll {

class ItemHolder;

// A gift box on the road, opened by tapping it: it offers a weapon trial or
// gives the gift popup. Walking into it does nothing.
class Gift : public Item, public ITapTarget {
  public:
    float gunPercen = 0.6f;  // chance of offering a weapon trial
    ItemHolder* itemHolder = nullptr;

    // Drops the box at once when no gun is left to offer.
    void OnInis() override;
    // Sound, the box leaves the road, then the trial offer or the gift popup.
    void TakeItem(Player* player) override;
    void OnTriggerEnter2D(Collider2D& other) override;
    // A tap on the box opens it for the game controller's player.
    void OnTap();

    void OnEnable() override;
    void OnDisable() override;
    // Opens the box when the tap lands on it.
    bool TryTap(Vec2 world) override;

  private:
    void ReleaseHolder();
};

}  // namespace ll
