#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

using namespace ll;

namespace {

enum Plain { PLAIN_TWO = 2 };
enum class Scoped : uint8_t { Seven = 7 };

TEST(Format, WritesFieldsAsTheGameQuotesThem) {
    const std::string name = "Pistol";
    const struct {
        std::string got, want;
    } cases[] = {
        {Format("Wave {0}/{1}", 3, 10), "Wave 3/10"},
        {Format("{1} before {0}", "a", "b"), "b before a"},
        {Format("{}{}_{}", "Tank", std::string_view("Walker"), 2), "TankWalker_2"},
        {Format("Unlock at level {0}", 12u), "Unlock at level 12"},
        {Format("{:.1f} ms", 16.66f), "16.7 ms"},
        {Format("{:.0f}", 59.6), "60"},
        {Format("{} {}", 0.1f, 0.1), "0.1 0.1"},  // a float stays a float: no 0.10000000149011612
        {Format("{} {} {}", true, 'x', name), "true x Pistol"},
        {Format("{} {}", PLAIN_TWO, Scoped::Seven), "2 7"},
        {Format("{} {}", INT64_MIN, UINT64_MAX), "-9223372036854775808 18446744073709551615"},
        {Format("{{literal}} {}", 1), "{literal} 1"},
        {Format("no fields"), "no fields"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, LogFormatsOnlyWithArguments) {
    Log::StartCapture();
    Log::SetEnabled(false);
    Log::Error("Missing Prefab of {0}!!!", "Zombie");
    Log::Info("a {} stays as written without arguments");
    Log::SetEnabled(true);
    Log::StopCapture();
    ASSERT_EQ(Log::Captured().size(), 2u);
    EXPECT_EQ(Log::Captured()[0], "Missing Prefab of Zombie!!!");
    EXPECT_EQ(Log::Captured()[1], "a {} stays as written without arguments");
}

}  // namespace
