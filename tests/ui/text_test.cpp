/*
 * Checks the two steps that turn a label's markup into lines, without a font or a renderer.
 * ParseRichText splits a string into runs of one colour and weight, and LayoutText breaks those
 * runs into lines of positioned pieces, asking a measuring function for widths. A fixed-width
 * measure makes the expected widths simple arithmetic. The last test covers the form of LayoutText
 * that writes into lines kept by the caller, where an earlier text must not show through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"

using namespace ll;

namespace {

// Stands for the label's own colour. It differs from the tag colours used here, so text outside a
// tag can be told from text inside one.
const Color BASE{0.2f, 0.3f, 0.4f, 1};
const Color WHITE{1, 1, 1, 1};
// What #F06A0D must parse to: each pair of hex digits over 255, with full alpha when there is no
// fourth pair.
const Color ORANGE_HEX{0xF0 / 255.0f, 0x6A / 255.0f, 0x0D / 255.0f, 1};
const Color RED{1, 0, 0, 1};

::testing::AssertionResult SameRuns(const std::vector<TextRun>& got, const std::vector<TextRun>& want) {
    auto show = [](const std::vector<TextRun>& runs) {
        std::string s;
        for (auto& r : runs)
            s += "[" + r.text + " (" + std::to_string(r.color.r) + "," + std::to_string(r.color.g) + "," +
                 std::to_string(r.color.b) + "," + std::to_string(r.color.a) + ")" + (r.bold ? " b" : "") +
                 "]";
        return s;
    };
    // Comparing sizes first keeps want[i] in range. It also fails a text that is split wrongly
    // though its letters are right: "a</color>b" must come back as one run, not three.
    if (got.size() == want.size()) {
        bool same = true;
        for (size_t i = 0; i < got.size() && same; ++i) {
            same = got[i].text == want[i].text && got[i].bold == want[i].bold;
            const Color &a = got[i].color, &b = want[i].color;
            // The tolerance absorbs float rounding but stays far below one step of a colour byte,
            // 1/255 or about 0.0039, so a hex value off by one still fails.
            same = same && std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f &&
                   std::abs(a.b - b.b) < 1e-4f && std::abs(a.a - b.a) < 1e-4f;
        }
        if (same) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << show(got) << "\nwant " << show(want);
}

}  // namespace

TEST(RichText, ParsesColourTagsAndKeepsWhatItDoesNotKnowAsText) {
    struct Case {
        const char* text;
        std::vector<TextRun> want;
    };
    // Runs given without a third value are not bold. In the nested case a is red and b white, then
    // each closing tag steps back one level, so c is red again and d has the base colour. Tag and
    // colour names match in upper or lower case, and the last pair of #FF000080 is alpha, 128/255.
    // A tag that is not accepted stays joined to the text around it in a single run.
    const Case cases[] = {
        {"plain", {{"plain", BASE}}},
        {"", {}},
        {"Kill <color=white>10</color> zombies", {{"Kill ", BASE}, {"10", WHITE}, {" zombies", BASE}}},
        {"<color=#F06A0D>Boss</color>!", {{"Boss", ORANGE_HEX}, {"!", BASE}}},
        {"<COLOR=Red>x</COLOR>", {{"x", RED}}},
        {"<color=\"#F06A0D\">q</color>", {{"q", ORANGE_HEX}}},
        {"<color=#FF000080>half</color>", {{"half", {1, 0, 0, 128 / 255.0f}}}},
        // Nesting returns to the outer colour.
        {"<color=red>a<color=white>b</color>c</color>d", {{"a", RED}, {"b", WHITE}, {"c", RED}, {"d", BASE}}},
        // Unclosed: colours to the end.
        {"Get <color=#F06A0D>+50 coins", {{"Get ", BASE}, {"+50 coins", ORANGE_HEX}}},
        {"<color=white>a<color=red>b", {{"a", WHITE}, {"b", RED}}},
        // Unknown tags, bad values and unmatched closings stay as text.
        {"<size=40>big</size>", {{"<size=40>big</size>", BASE}}},
        {"<i>x</i>", {{"<i>x</i>", BASE}}},
        {"<color=notacolour>x</color>", {{"<color=notacolour>x</color>", BASE}}},
        {"<color=#F06>x", {{"<color=#F06>x", BASE}}},
        {"a</color>b", {{"a</color>b", BASE}}},
        {"1 < 2 and 3 > 2", {{"1 < 2 and 3 > 2", BASE}}},
        {"<<color=red>x", {{"<", BASE}, {"x", RED}}},
        {"end <", {{"end <", BASE}}},
        {"<color=red", {{"<color=red", BASE}}},
        // Bold.
        {"<b>Hit</b> it", {{"Hit", BASE, true}, {" it", BASE}}},
        {"<b><color=red>A</color></b>", {{"A", RED, true}}},
        {"</b>x", {{"</b>x", BASE}}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameRuns(ParseRichText(c.text, BASE), c.want)) << "text: " << c.text;

    // A bold label keeps its weight through the tags.
    EXPECT_TRUE(SameRuns(ParseRichText("a<color=red>b", BASE, true), {{"a", BASE, true}, {"b", RED, true}}));
}

namespace {

// Every character is 10 wide, bold ones 12, so line widths are easy to reason about.
float Mono(std::string_view s, bool bold) {
    // The size is in bytes, so the widths hold for the plain ASCII these tests lay out: "one two"
    // is 7 characters and 70 wide.
    return static_cast<float>(s.size()) * (bold ? 12.0f : 10.0f);
}

// Joins the pieces of each line and drops their styles, so a case states just where the lines
// break. A line without pieces still gives an empty string, which keeps blank lines in the
// comparison.
std::vector<std::string> LineTexts(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (auto& l : lines) {
        std::string s;
        for (auto& p : l.pieces) s += p.text;
        out.push_back(s);
    }
    return out;
}

}  // namespace

TEST(RichText, WrapsBetweenWordsAcrossColourRuns) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // Width 0 means no limit. "one two" is 70 wide, so it fits a limit of exactly 70 and breaks at
    // 69. At 60, "ab cdef" would need 70, so the whole half-coloured word moves down, and "gh"
    // then moves below it for the same reason.
    const Case cases[] = {
        {"one two three", 0, {"one two three"}},
        {"one two three", 75, {"one two", "three"}},
        {"one two three", 70, {"one two", "three"}},
        {"one two three", 69, {"one", "two", "three"}},
        {"a\nb c", 1000, {"a", "b c"}},
        {"a\n\nb", 1000, {"a", "", "b"}},
        // A word never splits, even when longer than the line or coloured mid-way.
        {"unbreakable x", 50, {"unbreakable", "x"}},
        {"ab <color=red>cd</color>ef gh", 60, {"ab", "cdef", "gh"}},
        // Spaces that open a text or a line stay; spaces that end one are not laid out.
        {"  a", 0, {"  a"}},
        {"a\n  b", 1000, {"a", "  b"}},
        {"a  ", 0, {"a"}},
        {"", 0, {""}},
    };
    for (const Case& c : cases) {
        auto lines = LayoutText(ParseRichText(c.text, BASE), c.width, Mono);
        EXPECT_EQ(LineTexts(lines), c.lines) << "text: " << c.text << " width " << c.width;
    }

    // Pieces keep their styles and sit end to end.
    auto lines = LayoutText(ParseRichText("Kill <color=white>10</color> now", BASE), 0, Mono);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].pieces.size(), 3u);
    EXPECT_EQ(lines[0].pieces[1].text, "10");
    EXPECT_EQ(lines[0].pieces[1].color, WHITE);
    // A piece starts where the widths before it end: "Kill " with its space takes 50, "10" adds 20
    // to make 70, and " now" adds 40 for a line width of 110.
    EXPECT_FLOAT_EQ(lines[0].pieces[1].x, 50);
    EXPECT_FLOAT_EQ(lines[0].pieces[2].x, 70);
    EXPECT_FLOAT_EQ(lines[0].width, 110);
}

// The labels lay out every frame into the same lines: a shorter text reuses
// them and leaves no pieces of the longer one behind.
TEST(RichText, LayoutIntoUsedLinesKeepsOnlyTheNewText) {
    // Declared outside the lambda so that the second layout receives the lines the first one
    // filled.
    std::vector<TextLine> out;
    auto layout = [&](const char* text, float width) {
        std::vector<TextRun> runs = ParseRichText(text, BASE);
        // The vector may hold more lines than this text needs. The returned count tells how many
        // belong to it, so just those are copied out.
        size_t n = LayoutText(runs.data(), runs.size(), width, Mono, out);
        return std::vector<TextLine>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
    };
    // Leaves three lines behind, the first made of differently coloured parts, so the next call
    // meets both surplus lines and surplus pieces.
    EXPECT_EQ(LineTexts(layout("a <color=red>b</color> c\nd <color=red>e</color>\nf", 0)),
              (std::vector<std::string>{"a b c", "d e", "f"}));
    std::vector<TextLine> lines = layout("x", 0);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].pieces.size(), 1u);
    EXPECT_EQ(lines[0].pieces[0].text, "x");
    // Colour and width are checked too, since a reused line could carry the right letter with old
    // values: "a b c" was 50 wide, "x" is 10.
    EXPECT_EQ(lines[0].pieces[0].color, BASE);
    EXPECT_FLOAT_EQ(lines[0].width, 10);
}
