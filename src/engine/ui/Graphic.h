#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"

namespace ll {

struct Sprite;

// Something a canvas draws in its node's rectangle, and may hit test.
class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Multiplies the colour; buttons use it for their pressed and disabled looks.
    Color stateTint = Color::White();

    virtual void Draw(const UIDrawContext& ctx) = 0;
    // Colour as drawn: colour x state tint, alpha times the groups' alpha.
    Color DrawColor(float groupAlpha) const;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A vector sprite from the sprite library fitted into the rectangle, or a
// plain (optionally rounded) rectangle of colour when no sprite is set.
class Image : public Graphic {
  public:
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where a fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    float cornerRadius = 0;  // canvas units; plain rectangles only
    bool preserveAspect = false;

    // Sprite by library name; empty for a plain rectangle.
    void SetSprite(std::string name);
    const std::string& sprite() const { return spriteName_; }

    void Draw(const UIDrawContext& ctx) override;

    // The filled part of a local rectangle as a convex fan or polygon outline
    // (a radial fill beyond half a turn is returned as two convex pieces).
    std::vector<std::vector<Vec2>> FillShape(Vec2 min, Vec2 max) const;
    // The same written into the first pieces of `out` (which may hold more,
    // left over from earlier calls); returns how many pieces it wrote.
    size_t FillShape(Vec2 min, Vec2 max, std::vector<std::vector<Vec2>>& out) const;

  private:
    std::string spriteName_;
    const Sprite* spriteCache_ = nullptr;
    bool spriteLooked_ = false;
    // Drawing's scratch, kept from frame to frame.
    std::vector<Vec2> outline_;
    std::vector<std::vector<Vec2>> pieces_;
    // A rounded rectangle as a white sprite of its size, so it is drawn from
    // the raster cache like every other image; made again when the size or
    // the radius changes.
    const Sprite& RoundedSprite(Vec2 size, float radius);
    std::shared_ptr<Sprite> rounded_;
    Vec2 roundedSize_{};
    float roundedRadius_ = -1;
};

// The rounded rectangle outline used for plain images (corner arcs of a few segments).
std::vector<Vec2> RoundedRectOutline(Vec2 min, Vec2 max, float radius);
// The same into `out`, replacing what it held.
void RoundedRectOutline(Vec2 min, Vec2 max, float radius, std::vector<Vec2>& out);

}  // namespace ll
