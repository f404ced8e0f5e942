#pragma once
#include <string>

namespace ll {

class Scene;

// The keys a lab answers to, in one line along the bottom of the window.
void ShowLabHelp(Scene& scene, const std::string& text);

}  // namespace ll
