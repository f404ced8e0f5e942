#include <gtest/gtest.h>

#include "engine/render/RenderTypes.h"

using namespace ll;

namespace {

// Clip rectangles of nested scroll lists and masks are met with this.
TEST(RectI, IntersectKeepsTheOverlapOnly) {
    const struct {
        RectI a, b;
        bool overlaps;
        RectI want;
    } cases[] = {
        {{0, 0, 100, 50}, {20, 10, 200, 200}, true, {20, 10, 80, 40}},
        {{20, 10, 200, 200}, {0, 0, 100, 50}, true, {20, 10, 80, 40}},  // either order
        {{0, 0, 100, 100}, {10, 10, 5, 5}, true, {10, 10, 5, 5}},       // one inside the other
        {{0, 0, 10, 10}, {10, 0, 10, 10}, false, {}},                   // edges touching share no pixel
        {{0, 0, 10, 10}, {50, 50, 10, 10}, false, {}},
        {{0, 0, 0, 10}, {0, 0, 10, 10}, false, {}},  // an empty rectangle meets nothing
        {{-5, -5, 10, 10}, {0, 0, 10, 10}, true, {0, 0, 5, 5}},
    };
    for (const auto& c : cases) {
        RectI out{1, 2, 3, 4};
        EXPECT_EQ(Intersect(c.a, c.b, out), c.overlaps);
        EXPECT_EQ(out, c.want);
    }
}

}  // namespace
