#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace ll {

// A stretch of text in one colour and weight.
struct TextRun {
    std::string text;
    Color color;
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};

// Splits rich text into runs. Understood: <color=NAME>, <color=#RRGGBB[AA]>
// (the value may be quoted), </color>, <b>, </b>. Anything else in angle
// brackets, a bad colour or a closing tag with nothing open is kept as text;
// a tag left open applies to the end.
std::vector<TextRun> ParseRichText(std::string_view text, Color base, bool baseBold = false);
// The same into the first runs of `runs` (which may hold more, left from an
// earlier parse and reused for their storage); returns how many it wrote.
size_t ParseRichText(std::string_view text, Color base, bool baseBold, std::vector<TextRun>& runs);
// Named colours of the colour tag (white, black, red, green, blue, yellow,
// cyan, magenta, grey/gray, orange, purple, brown, lime, clear) or #hex.
bool ParseTagColor(std::string_view value, Color& out);

struct TextPiece {
    std::string text;
    Color color;
    bool bold = false;
    float x = 0;  // from the line's left edge
    float width = 0;
};
struct TextLine {
    std::vector<TextPiece> pieces;
    float width = 0;
};
using TextMeasure = std::function<float(std::string_view text, bool bold)>;
// Breaks runs into lines at '\n' and, when maxWidth > 0, between words so
// that lines fit (a word longer than a line gets a line of its own).
std::vector<TextLine> LayoutText(const std::vector<TextRun>& runs, float maxWidth,
                                 const TextMeasure& measure);
// The same into the first lines of `out`, reused as ParseRichText reuses runs;
// returns how many lines it wrote.
size_t LayoutText(const TextRun* runs, size_t runCount, float maxWidth, const TextMeasure& measure,
                  std::vector<TextLine>& out);

enum class TextOverflow { Overflow, Truncate };

// A label in its rectangle: font size in canvas units, alignment, wrapping,
// and the colour tags. Truncate drops lines that do not fit the height.
class Text : public Graphic {
  public:
    // The smallest letters drawn: capitals of DejaVu stand 0.73 of the pixel
    // size, so no label on a small window reads under 10 px capitals. The
    // layout's sizes hold from there up.
    static constexpr float MIN_PIXEL_SIZE = 14;
    static constexpr float CAP_HEIGHT = 0.73f;
    // The pixel size a label of `fontSize` canvas units is drawn at where a
    // canvas unit is `canvasScale` pixels and its node is scaled by
    // `nodeScale` (a label growing in or shrinking away scales from its
    // readable size).
    static float PixelSize(float fontSize, float canvasScale, float nodeScale = 1);

    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 36;
    bool bold = false;
    bool richText = true;
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = true;
    TextOverflow overflow = TextOverflow::Overflow;
    float lineSpacing = 1;

    void SetText(std::string t) { text = std::move(t); }
    void Draw(const UIDrawContext& ctx) override;

  private:
    // The last layout and what it was made from: drawn again as long as
    // nothing it depends on changed, and rebuilt in the same storage.
    struct Layout {
        bool valid = false;
        std::string text;
        Color base;
        bool bold = false, richText = false;
        float wrapWidth = 0, pixelSize = 0;
        const Renderer* renderer = nullptr;
        std::vector<TextRun> runs;
        std::vector<TextLine> lines;
        size_t lineCount = 0;
    };
    Layout layout_;
};

}  // namespace ll
