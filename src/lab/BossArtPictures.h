#pragma once
#include <string>

namespace ll {

// The bosses' art to look at, drawn into `dir`: the attacks' effect sprites
// (effects.png) and, per boss and animation, five moments side by side with a
// tank-sized bar for scale (<boss>_<anim>.png), the moments its events fire
// (<boss>_<anim>_events.png) and, for the wide laser, one picture per moment
// (<boss>_laser_<k>.png, <boss>_laser_sweep<k>.png). Prints each file written;
// returns how many pictures failed (a content fault fails them all).
int WriteBossArtPictures(const std::string& dir, const std::string& contentDir);

}  // namespace ll
