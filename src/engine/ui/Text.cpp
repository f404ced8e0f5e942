/*
 * Turns a label's string into styled runs, breaks them into measured lines and draws those. Data
 * passes from ParseRichText to Tokenize, BreakLines and FillLine, with LayoutText joining the last
 * three and Text::Draw caching the result in layout_. The parse and layout stages write into
 * vectors left from earlier calls and return how many elements are current, so whatever lies past
 * that count is stale and must not be read. The overloads that return a vector cut it to that
 * count for callers who don't keep storage.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ll {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes of non-ASCII UTF-8 text can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Appends to the first `used` runs of `runs`; runs past them are storage left
// from earlier parses, overwritten in place so their strings keep their room.
void Append(std::vector<TextRun>& runs, size_t& used, std::string_view text, Color color, bool bold) {
    // Adjacent tags, as in "<b><color=red>", have no text between them and so leave no empty run.
    if (text.empty()) return;
    // Merges only with a run written in this parse: with `used` at 0 the runs present are
    // leftovers, even if their style matches.
    if (used > 0 && runs[used - 1].color == color && runs[used - 1].bold == bold) {
        runs[used - 1].text.append(text);
        return;
    }
    if (used == runs.size()) runs.emplace_back();
    TextRun& r = runs[used++];
    r.text.assign(text);
    r.color = color;
    r.bold = bold;
}

// The next reused element of `v` past its first `used`.
template <typename T>
T& Next(std::vector<T>& v, size_t& used) {
    // The returned reference holds only until `v` grows again, so finish with one element before
    // asking for the next.
    if (used == v.size()) v.emplace_back();
    return v[used++];
}

}  // namespace

// Strips one matching pair of quotes, then takes the value as hex if it starts with '#', otherwise
// as a name in any letter case. An unknown name leaves `out` untouched.
bool ParseTagColor(std::string_view value, Color& out) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.empty()) return false;
    // FromHex gets a C string, and a view into the middle of a tag has no terminator, hence the
    // copy.
    if (value[0] == '#') return Color::FromHex(std::string(value).c_str(), out);
    struct Named {
        const char* name;
        Color color;
    };
    static const Named NAMES[] = {
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
        {"brown", {0.65f, 0.16f, 0.16f, 1}},
        {"lime", {0, 1, 0, 1}},
        {"clear", {0, 0, 0, 0}},
    };
    std::string key = Lower(value);
    for (const Named& n : NAMES)
        if (key == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

// Walks the text once, with plainStart marking the first character not yet written to a run. For
// "a<b>b</b>" the tag at 1 flushes "a" and moves plainStart to 4, the tag at 5 flushes "b" as
// bold, and the last flush has nothing to add, so the result is 2.
size_t ParseRichText(std::string_view s, Color base, bool baseBold, std::vector<TextRun>& runs) {
    // Open colours; main thread only, kept between calls.
    static thread_local std::vector<Color> colors;
    // The base colour stays at the bottom of the stack: "/color" pops only above size 1, so
    // colors.back() in flush is always valid.
    colors.assign(1, base);
    size_t used = 0;
    // A depth rather than a flag, so in "<b><b>x</b>y" the y is still bold. With baseBold set, no
    // closing tag can make the text light.
    int boldDepth = 0;
    size_t plainStart = 0, i = 0;
    auto flush = [&](size_t end) {
        Append(runs, used, s.substr(plainStart, end - plainStart), colors.back(), baseBold || boldDepth > 0);
    };
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        size_t close = s.find('>', i + 1);
        size_t nextOpen = s.find('<', i + 1);
        // In "1 < 2 <b>x" the first '<' meets another '<' before any '>', so it is text and the
        // search starts afresh from the later one.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            ++i;  // no tag starts here: the '<' is text
            continue;
        }
        std::string tag = Lower(s.substr(i + 1, close - i - 1));
        bool known = true;
        Color c;
        // The prefix is tested on the lowered copy but the value is cut from the original: 7 skips
        // '<' and "color=". A colour that fails to parse falls through to the last branch.
        if (tag.rfind("color=", 0) == 0 && ParseTagColor(s.substr(i + 7, close - i - 7), c)) {
            // Each branch flushes before it changes the style, since the text ahead of the tag
            // belongs to the old one.
            flush(i);
            colors.push_back(c);
        } else if (tag == "/color" && colors.size() > 1) {
            flush(i);
            colors.pop_back();
        } else if (tag == "b") {
            flush(i);
            ++boldDepth;
        } else if (tag == "/b" && boldDepth > 0) {
            flush(i);
            --boldDepth;
        } else {
            known = false;
        }
        if (known) {
            i = close + 1;
            plainStart = i;
        } else {
            // Steps over the '<' alone and leaves plainStart where it was, so the whole unknown
            // tag comes out as ordinary text.
            ++i;
        }
    }
    flush(s.size());
    return used;
}

std::vector<TextRun> ParseRichText(std::string_view s, Color base, bool baseBold) {
    std::vector<TextRun> runs;
    // The inner call fills `runs` before resize runs with the count it returned.
    runs.resize(ParseRichText(s, base, baseBold, runs));
    return runs;
}

namespace {
// `text` is a view into the string of runs[run], so tokens are usable only while those runs stay
// unchanged.
struct Token {
    std::string_view text;
    int run;
    enum Kind { Word, Space, Newline } kind;
};

// Cuts the runs into words, space stretches and line breaks.
void Tokenize(const TextRun* runs, size_t runCount, std::vector<Token>& tokens) {
    tokens.clear();
    for (size_t r = 0; r < runCount; ++r) {
        std::string_view t = runs[r].text;
        size_t i = 0;
        while (i < t.size()) {
            if (t[i] == '\n') {
                tokens.push_back({t.substr(i, 1), static_cast<int>(r), Token::Newline});
                ++i;
                continue;
            }
            bool space = t[i] == ' ';
            size_t j = i;
            while (j < t.size() && t[j] != '\n' && (t[j] == ' ') == space) ++j;
            tokens.push_back({t.substr(i, j - i), static_cast<int>(r), space ? Token::Space : Token::Word});
            i = j;
        }
    }
}

// Fills lines[0..count) with the tokens each line holds, wrapping before a
// word that would pass maxWidth (0: no wrapping); returns the count.
size_t BreakLines(const std::vector<Token>& tokens, const TextRun* runs, float maxWidth,
                  const TextMeasure& measure, std::vector<std::vector<Token>>& lines,
                  std::vector<Token>& pendingSpaces) {
    size_t lineCount = 0;
    auto newLine = [&]() -> std::vector<Token>& {
        std::vector<Token>& l = Next(lines, lineCount);
        l.clear();
        return l;
    };
    // There is at least one line from the start, so lines[lineCount - 1] is valid below and empty
    // text yields one empty line.
    newLine();
    float x = 0;
    pendingSpaces.clear();
    for (size_t i = 0; i < tokens.size();) {
        const Token& tk = tokens[i];
        if (tk.kind == Token::Newline) {
            newLine();
            x = 0;
            pendingSpaces.clear();
            ++i;
            continue;
        }
        if (tk.kind == Token::Space) {
            // Spaces wait here until the next word shows whether they fall inside a line or at a
            // wrap.
            pendingSpaces.push_back(tk);
            ++i;
            continue;
        }
        // A word may span runs (a colour change inside it): keep it whole.
        size_t end = i;
        float wordW = 0;
        while (end < tokens.size() && tokens[end].kind == Token::Word) {
            wordW += measure(tokens[end].text, runs[tokens[end].run].bold);
            ++end;
        }
        float spaceW = 0;
        for (auto& sp : pendingSpaces) spaceW += measure(sp.text, runs[sp.run].bold);
        // With maxWidth 100, x 60 and a space of 10, a word of 30 reaches exactly 100 and stays,
        // while one of 40 makes 110 and wraps. The waiting spaces are then dropped, so the new
        // line starts at the word. The check for an empty line lets an overlong word stay where it
        // is instead of leaving a blank line above it.
        if (maxWidth > 0 && !lines[lineCount - 1].empty() && x + spaceW + wordW > maxWidth) {
            newLine();
            x = 0;
        } else {
            for (auto& sp : pendingSpaces) lines[lineCount - 1].push_back(sp);
            x += spaceW;
        }
        pendingSpaces.clear();
        for (size_t k = i; k < end; ++k) lines[lineCount - 1].push_back(tokens[k]);
        x += wordW;
        i = end;
    }
    // Spaces before the first word of the text (or of a line after '\n') are kept.
    if (!pendingSpaces.empty() && lines[lineCount - 1].empty())
        for (auto& sp : pendingSpaces) lines[lineCount - 1].push_back(sp);
    return lineCount;
}

// Merges a line's tokens into pieces of one colour and weight, measured and
// placed from the line's left edge.
void FillLine(const std::vector<Token>& tokens, const TextRun* runs, const TextMeasure& measure,
              TextLine& line) {
    size_t pieces = 0;
    for (const Token& tk : tokens) {
        const TextRun& run = runs[tk.run];
        if (pieces > 0 && line.pieces[pieces - 1].color == run.color &&
            line.pieces[pieces - 1].bold == run.bold) {
            line.pieces[pieces - 1].text.append(tk.text);
            continue;
        }
        TextPiece& p = Next(line.pieces, pieces);
        p.text.assign(tk.text);
        p.color = run.color;
        p.bold = run.bold;
    }
    // Pieces past the used ones go; a line's piece list keeps its room.
    line.pieces.resize(pieces);
    float px = 0;
    for (auto& p : line.pieces) {
        p.x = px;
        // Measures the merged string, not the sum of its tokens; alignment and the next piece's x
        // rest on this width.
        p.width = measure(p.text, p.bold);
        px += p.width;
    }
    line.width = px;
}
}  // namespace

// The pieces in `out` own copies of their text, so the runs may change afterwards. `measure` must
// not call LayoutText itself, because the scratch lists below are shared by all calls on a thread.
size_t LayoutText(const TextRun* runs, size_t runCount, float maxWidth, const TextMeasure& measure,
                  std::vector<TextLine>& out) {
    // The tokens and the lines as token lists; main thread only, kept between calls.
    static thread_local std::vector<Token> tokens;
    static thread_local std::vector<std::vector<Token>> lines;
    static thread_local std::vector<Token> pendingSpaces;
    Tokenize(runs, runCount, tokens);
    const size_t lineCount = BreakLines(tokens, runs, maxWidth, measure, lines, pendingSpaces);
    size_t used = 0;
    for (size_t l = 0; l < lineCount; ++l) FillLine(lines[l], runs, measure, Next(out, used));
    return used;
}

std::vector<TextLine> LayoutText(const std::vector<TextRun>& runs, float maxWidth,
                                 const TextMeasure& measure) {
    std::vector<TextLine> out;
    out.resize(LayoutText(runs.data(), runs.size(), maxWidth, measure, out));
    return out;
}

float Text::PixelSize(float fontSize, float canvasScale, float nodeScale) {
    if (fontSize <= 0 || canvasScale <= 0) return 0;
    // The minimum applies before the node's scale: size 10 at canvas scale 1 is raised to 14, and
    // a node scale of 0.5 then draws it at 7.
    return std::max(fontSize * canvasScale, MIN_PIXEL_SIZE) * nodeScale;
}

void Text::Draw(const UIDrawContext& ctx) {
    Color c = DrawColor(ctx.alpha);
    if (c.a <= 0.001f || text.empty()) return;
    Affine2 m = ctx.LocalToWindow();
    // The root of the determinant is the mean scale of the two axes, unaffected by rotation or
    // mirroring. Dividing it by the canvas scale below leaves the node's own part.
    float scale = std::sqrt(std::fabs(m.Det()));
    const float canvasScale = ctx.viewport.CanvasScale();
    float pixelSize = PixelSize(fontSize, canvasScale, canvasScale > 0 ? scale / canvasScale : 0);
    if (pixelSize < 1) return;
    Vec2 a = m.Apply(ctx.frame.min), b = m.Apply(ctx.frame.max());
    // A mirrored transform can swap the corners, so the edges are sorted again.
    float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);

    // Tag colours replace the colour but still fade with the groups (applied
    // as the pieces are drawn, so the layout holds for every alpha).
    Color base = color * stateTint;
    Renderer& renderer = ctx.renderer;
    const float wrapWidth = wrap ? right - left : 0;
    Layout& lay = layout_;
    // Everything the runs and line breaks depend on must be compared here, or a change to it would
    // go on drawing the old layout. Alignment, overflow and lineSpacing are absent because they
    // are applied afresh below.
    if (!lay.valid || lay.text != text || lay.base != base || lay.bold != bold || lay.richText != richText ||
        lay.wrapWidth != wrapWidth || lay.pixelSize != pixelSize || lay.renderer != &renderer) {
        lay.text.assign(text);
        lay.base = base;
        lay.bold = bold;
        lay.richText = richText;
        lay.wrapWidth = wrapWidth;
        lay.pixelSize = pixelSize;
        lay.renderer = &renderer;
        lay.valid = true;
        size_t runCount = 1;
        if (richText) {
            runCount = ParseRichText(text, base, bold, lay.runs);
        } else {
            if (lay.runs.empty()) lay.runs.emplace_back();
            lay.runs[0].text.assign(text);
            lay.runs[0].color = base;
            lay.runs[0].bold = bold;
        }
        TextMeasure measure = [&renderer, pixelSize](std::string_view s, bool b) {
            return renderer.MeasureText(s, pixelSize, b).x;
        };
        lay.lineCount = LayoutText(lay.runs.data(), runCount, wrapWidth, measure, lay.lines);
    }

    float lineH = pixelSize * 1.17f * lineSpacing;
    size_t count = lay.lineCount;
    if (overflow == TextOverflow::Truncate) {
        // A height of 100 with lines of 42.12 gives 2. The 0.01 keeps a line that fits exactly
        // from being lost to float rounding, and at least one line is kept however low the
        // rectangle.
        size_t fit = static_cast<size_t>(std::max(1.0f, std::floor((bottom - top) / lineH + 0.01f)));
        count = std::min(count, fit);
    }
    float blockH = lineH * count;
    // Uses the height after truncation. A middle-aligned block taller than the rectangle sticks
    // out equally above and below.
    float y = valign == TextVAlign::Top      ? top
              : valign == TextVAlign::Bottom ? bottom - blockH
                                             : (top + bottom - blockH) * 0.5f;
    for (size_t i = 0; i < count; ++i, y += lineH) {
        const TextLine& line = lay.lines[i];
        float x = align == TextAlign::Left    ? left
                  : align == TextAlign::Right ? right - line.width
                                              : (left + right - line.width) * 0.5f;
        for (const TextPiece& p : line.pieces) {
            Color pc = p.color;
            pc.a *= ctx.alpha;
            // Rounds to whole pixels only here, so the error doesn't add up from piece to piece or
            // line to line.
            renderer.DrawText(p.text, pixelSize, p.bold, pc, {std::round(x + p.x), std::round(y)});
        }
    }
}

}  // namespace ll
