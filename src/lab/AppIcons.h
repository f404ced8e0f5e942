#pragma once
#include <string>
#include <vector>

namespace ll {

// The sizes a desktop looks for in the hicolor icon theme.
const std::vector<int>& AppIconSizes();

// `lastlane --write-icons DIR`: the application icon, a zombie's head from the game's own
// sprites on the dusk sky over the road, drawn at every size into
// DIR/hicolor/<N>x<N>/apps/lastlane.png (the layout of share/icons). Returns the exit
// status: 0 when every picture is written, 2 when DIR cannot be written, 1 when one fails.
int WriteAppIcons(const std::string& dir, const std::string& contentDir = {});

}  // namespace ll
