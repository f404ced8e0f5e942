// The weapons' icons as the armory, the popups and the HUD show them: each
// fitted into a square, and no two alike enough to be taken for each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/SourcePaths.h"
#include "engine/render/Sprite.h"

using namespace ll;

namespace {

constexpr int GRID = 48;

// Which cells of a GRID x GRID square the sprite covers, fitted as an image
// with preserved aspect fits it (centred, its longer side filling the square).
std::vector<bool> Silhouette(const Sprite& s) {
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (const SubMesh& part : s.mesh.parts)
        for (const MeshVertex& v : part.vertices) {
            lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y)};
            hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y)};
        }
    const float side = std::max(hi.x - lo.x, hi.y - lo.y);
    const Vec2 centre = (lo + hi) * 0.5f;
    auto cross = [](Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    std::vector<bool> cells(GRID * GRID, false);
    for (int y = 0; y < GRID; ++y)
        for (int x = 0; x < GRID; ++x) {
            const Vec2 p = centre + Vec2{(x + 0.5f) / GRID - 0.5f, (y + 0.5f) / GRID - 0.5f} * side;
            bool in = false;
            for (const SubMesh& part : s.mesh.parts) {
                for (size_t i = 0; i + 2 < part.indices.size() && !in; i += 3) {
                    const Vec2 a = part.vertices[part.indices[i]].pos,
                               b = part.vertices[part.indices[i + 1]].pos,
                               c = part.vertices[part.indices[i + 2]].pos;
                    const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
                    in = (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
                }
                if (in) break;
            }
            cells[y * GRID + x] = in;
        }
    return cells;
}

// Shared cells over covered cells: 1 for the same shape, 0 for shapes apart.
float Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? static_cast<float>(both) / static_cast<float>(either) : 1;
}

TEST(WeaponIconsTest, EveryWeaponHasAnIconOfItsOwnShape) {
    const std::string content = SourceContentDir();
    SpriteLibrary::Default().LoadFolder(content + "/sprites");
    std::ifstream in(content + "/data/weapons.json");
    const nlohmann::json weapons = nlohmann::json::parse(in);
    struct Icon {
        std::string weapon;
        std::vector<bool> cells;
    };
    std::vector<Icon> icons;
    for (const auto& w : weapons["dataList"]) {
        const std::string type = w["weaponType"], icon = w["icon"];
        if (type == "Bomb") continue;  // a throwable, shown on its own button
        const Sprite* s = SpriteLibrary::Default().Find(icon);
        ASSERT_NE(s, nullptr) << type << ": no sprite " << icon;
        icons.push_back({type, Silhouette(*s)});
    }
    EXPECT_EQ(icons.size(), 12u) << "seven guns and five melee weapons";
    // Two pistols drawn as one outline in two sizes overlapped by over nine tenths.
    constexpr float TOO_ALIKE = 0.8f;
    for (size_t i = 0; i < icons.size(); ++i)
        for (size_t j = i + 1; j < icons.size(); ++j)
            EXPECT_LT(Overlap(icons[i].cells, icons[j].cells), TOO_ALIKE)
                << icons[i].weapon << " and " << icons[j].weapon << " look alike";
}

}  // namespace
