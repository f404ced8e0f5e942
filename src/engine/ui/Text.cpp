#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ll {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void Append(std::vector<TextRun>& runs, std::string_view text, Color color, bool bold) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().color == color && runs.back().bold == bold)
        runs.back().text.append(text);
    else
        runs.push_back({std::string(text), color, bold});
}

}  // namespace

bool ParseTagColor(std::string_view value, Color& out) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (value.empty()) return false;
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

std::vector<TextRun> ParseRichText(std::string_view s, Color base, bool baseBold) {
    std::vector<TextRun> runs;
    std::vector<Color> colors{base};
    int boldDepth = 0;
    size_t plainStart = 0, i = 0;
    auto flush = [&](size_t end) {
        Append(runs, s.substr(plainStart, end - plainStart), colors.back(), baseBold || boldDepth > 0);
    };
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        size_t close = s.find('>', i + 1);
        size_t nextOpen = s.find('<', i + 1);
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            ++i;  // no tag starts here: the '<' is text
            continue;
        }
        std::string tag = Lower(s.substr(i + 1, close - i - 1));
        bool known = true;
        Color c;
        if (tag.rfind("color=", 0) == 0 && ParseTagColor(s.substr(i + 7, close - i - 7), c)) {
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
            ++i;
        }
    }
    flush(s.size());
    return runs;
}

std::vector<TextLine> LayoutText(const std::vector<TextRun>& runs, float maxWidth,
                                 const TextMeasure& measure) {
    struct Token {
        std::string_view text;
        int run;
        enum Kind { Word, Space, Newline } kind;
    };
    std::vector<Token> tokens;
    for (size_t r = 0; r < runs.size(); ++r) {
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

    // Lines as token lists first, then merged into same-style pieces.
    std::vector<std::vector<Token>> lines(1);
    float x = 0;
    std::vector<Token> pendingSpaces;
    for (size_t i = 0; i < tokens.size();) {
        const Token& tk = tokens[i];
        if (tk.kind == Token::Newline) {
            lines.emplace_back();
            x = 0;
            pendingSpaces.clear();
            ++i;
            continue;
        }
        if (tk.kind == Token::Space) {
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
        if (maxWidth > 0 && !lines.back().empty() && x + spaceW + wordW > maxWidth) {
            lines.emplace_back();
            x = 0;
        } else {
            for (auto& sp : pendingSpaces) lines.back().push_back(sp);
            x += spaceW;
        }
        pendingSpaces.clear();
        for (size_t k = i; k < end; ++k) lines.back().push_back(tokens[k]);
        x += wordW;
        i = end;
    }
    // Spaces before the first word of the text (or of a line after '\n') are kept.
    if (!pendingSpaces.empty() && lines.back().empty())
        for (auto& sp : pendingSpaces) lines.back().push_back(sp);

    std::vector<TextLine> out;
    out.reserve(lines.size());
    for (auto& tl : lines) {
        TextLine line;
        for (const Token& tk : tl) {
            const TextRun& run = runs[tk.run];
            if (!line.pieces.empty() && line.pieces.back().color == run.color &&
                line.pieces.back().bold == run.bold)
                line.pieces.back().text.append(tk.text);
            else
                line.pieces.push_back({std::string(tk.text), run.color, run.bold, 0, 0});
        }
        float px = 0;
        for (auto& p : line.pieces) {
            p.x = px;
            p.width = measure(p.text, p.bold);
            px += p.width;
        }
        line.width = px;
        out.push_back(std::move(line));
    }
    return out;
}

void Text::Draw(const UIDrawContext& ctx) {
    Color c = DrawColor(ctx.alpha);
    if (c.a <= 0.001f || text.empty()) return;
    Affine2 m = ctx.LocalToWindow();
    float scale = std::sqrt(std::fabs(m.Det()));
    float pixelSize = fontSize * scale;
    if (pixelSize < 1) return;
    Vec2 a = m.Apply(ctx.frame.min), b = m.Apply(ctx.frame.max());
    float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);

    // Tag colours replace the colour but still fade with the groups.
    Color base = color * stateTint;
    std::vector<TextRun> runs =
        richText ? ParseRichText(text, base, bold) : std::vector<TextRun>{{text, base, bold}};
    for (auto& r : runs) r.color.a *= ctx.alpha;
    Renderer& renderer = ctx.renderer;
    TextMeasure measure = [&](std::string_view s, bool b) { return renderer.MeasureText(s, pixelSize, b).x; };
    std::vector<TextLine> lines = LayoutText(runs, wrap ? right - left : 0, measure);

    float lineH = pixelSize * 1.17f * lineSpacing;
    size_t count = lines.size();
    if (overflow == TextOverflow::Truncate) {
        size_t fit = static_cast<size_t>(std::max(1.0f, std::floor((bottom - top) / lineH + 0.01f)));
        count = std::min(count, fit);
    }
    float blockH = lineH * count;
    float y = valign == TextVAlign::Top      ? top
              : valign == TextVAlign::Bottom ? bottom - blockH
                                             : (top + bottom - blockH) * 0.5f;
    for (size_t i = 0; i < count; ++i, y += lineH) {
        const TextLine& line = lines[i];
        float x = align == TextAlign::Left    ? left
                  : align == TextAlign::Right ? right - line.width
                                              : (left + right - line.width) * 0.5f;
        for (const TextPiece& p : line.pieces)
            renderer.DrawText(p.text, pixelSize, p.bold, p.color, {std::round(x + p.x), std::round(y)});
    }
}

}  // namespace ll
