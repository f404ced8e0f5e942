#pragma once

namespace ll {

// One gun's kick settings; the aim plays them on every shot of that gun.
struct Recoil {
    float maxOffset = 20;  // degrees of aim offset at which the kick fades to nothing
    float speed = 0;       // how fast the pivot follows the kick and settles back
    float angle = 0;       // degrees of kick per unit of strength
    float drag = 0;        // strength lost per second
    float minStr = 0;      // below this the kick is over
    float str = 0;         // strength of a shot fired at the resting aim
};

}  // namespace ll
