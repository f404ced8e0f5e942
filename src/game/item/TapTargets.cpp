#include "game/item/TapTargets.h"

#include <algorithm>
#include <vector>

namespace ll {
namespace {

std::vector<ITapTarget*>& Targets() {
    static std::vector<ITapTarget*> targets;
    return targets;
}

}  // namespace

void TapTargets::Add(ITapTarget* target) {
    auto& list = Targets();
    if (target && std::find(list.begin(), list.end(), target) == list.end()) list.push_back(target);
}

void TapTargets::Remove(ITapTarget* target) {
    std::erase(Targets(), target);
}

bool TapTargets::TapAt(Vec2 world) {
    // A target that takes the tap may leave the list (a box goes back to its pool).
    auto& list = Targets();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->TryTap(world)) return true;
    return false;
}

}  // namespace ll
