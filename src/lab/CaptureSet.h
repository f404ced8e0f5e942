#pragma once
#include <string>

namespace ll {

// `lastlane --capture-set DIR`: the reference pictures of the real game, each
// from a fresh data folder, run headless into DIR: the paused HUD with its
// badges (badges_paused.png), the rating popup (rating_*.png), the armory
// (armory_*.png), the settings popup (settings_*.png), the armory's second-gun
// lesson (lesson_*.png), the no-connection prompt (connection_prompt.png), a
// wave of level 8 (hud_level8.png), the end of a level (popup_*.png), the arena
// lab after a death (arena_restarted.png), each map with its player (map_*.png)
// and the tutorial's steps (tutorial_<Step>_<frame>.png), each game picture of
// 1280 x 720 also at 800 x 450 (<name>_800x450.png); then the bosses' art, every
// animation of every boss and the attacks' effects (see BossArtPictures.h).
// Same scenes, same names, run after run.
// Returns the exit status: 0 when every picture is written, 2 when DIR cannot
// be written (one line on stderr names it), 1 when a picture fails.
int WriteCaptureSet(const std::string& dir, const std::string& contentDir = {});

}  // namespace ll
