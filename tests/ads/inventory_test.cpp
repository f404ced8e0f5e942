// The house networks' authored inventory, and the network's own behaviour:
// fill, rotation of cards, close waits and rewarded countdowns.
#include "AdsFixture.h"
#include "engine/core/SourcePaths.h"
#include "engine/render/App.h"
#include "engine/render/Sprite.h"

using namespace ll;
using namespace ll::test;

namespace {

// Checks how the ad inventory is read from JSON, then how the house network behaves with the cards
// it is given. The reading tests build a small file from shared text fragments, pass it through
// Read and look at the fields or the fault messages that come back. Another test reads the shipped
// content against the real sprite library. The last one replaces the cards before the launch and
// drives the network directly, without going through the ad facade.
class AdInventoryTest : public AdsTestBase {
  protected:
    // Fills out and returns the faults found; an empty list means the file was accepted.
    std::vector<std::string> Read(const std::string& text, AdInventory& out) {
        std::vector<std::string> errors;
        // The sprite check is a plain predicate that refuses one name only, so these tests need no
        // art loaded and can still provoke a missing sprite.
        ReadAdInventory(WriteFile("ads.json", text), out, errors,
                        [](const std::string& name) { return name != "no_such_sprite"; });
        return errors;
    }
};

// A fragment without outer braces, to be joined with a cards list. Each network leaves out a field
// the other one sets, so the defaults are exercised as well.
constexpr const char* NETWORKS =
    R"("networks": {"primary": {"name": "p", "fillRate": 0.5}, "fallback": {"name": "f", "loadSeconds": 3}})";
// One card serving all five formats. The reader reports a format that no card serves, so a file
// needs this card, or others covering the same formats, to read without faults.
constexpr const char* EVERY_FORMAT =
    R"({"id": "x", "title": "X", "art": "Icon_AKM", "formats": ["interstitial", "rewarded", "banner", "rectangle", "appOpen"]})";

TEST_F(AdInventoryTest, ACleanFileReadsEveryFieldAndDefaults) {
    AdInventory inv;
    auto errors = Read(std::string("{") + NETWORKS + R"(, "cards": [)" + EVERY_FORMAT + R"(,
        {"id": "y", "title": "Y", "body": "b", "art": "Icon_AKM", "action": "GO", "background": "#102030",
         "accent": "#F06A0D", "text": "#FFFFFF", "formats": ["banner"], "closeAfter": 2, "rewardSeconds": 9,
         "revenue": 0.0015}]})",
                       inv);
    // The message is evaluated only when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(inv.primary.name, "p");
    EXPECT_FLOAT_EQ(inv.primary.fillRate, 0.5f);
    EXPECT_FLOAT_EQ(inv.fallback.loadSeconds, 3);
    ASSERT_EQ(inv.cards.size(), 2u);
    EXPECT_DOUBLE_EQ(inv.cards[0].revenue, 0) << "revenue defaults to nothing";
    EXPECT_DOUBLE_EQ(inv.cards[1].revenue, 0.0015);
    EXPECT_FLOAT_EQ(inv.cards[1].rewardSeconds, 9);
    EXPECT_TRUE(inv.cards[1].Serves(AdFormat::Banner));
    EXPECT_FALSE(inv.cards[1].Serves(AdFormat::Rewarded));
}

TEST_F(AdInventoryTest, FaultsNameTheFileTheEntryAndTheField) {
    struct Case {
        const char* name;
        std::string cards;
        const char* mentions;
    };
    // This valid card takes index 0, which is why the faults below are expected at cards[1]. The
    // last row leaves it out, since its fault is that a format goes unserved.
    const std::string good = EVERY_FORMAT;
    const Case cases[] = {
        {"unknown format", good + R"(, {"id": "b", "title": "B", "art": "Icon_AKM", "formats": ["popup"]})",
         "cards[1] (b): formats[0]: unknown ad format \"popup\""},
        {"missing art sprite",
         good + R"(, {"id": "b", "title": "B", "art": "no_such_sprite", "formats": ["banner"]})",
         "cards[1] (b): art: sprite \"no_such_sprite\" does not exist"},
        {"negative revenue",
         good + R"(, {"id": "b", "title": "B", "art": "Icon_AKM", "formats": ["banner"], "revenue": -1})",
         "cards[1] (b): revenue"},
        {"zero countdown",
         good +
             R"(, {"id": "b", "title": "B", "art": "Icon_AKM", "formats": ["rewarded"], "rewardSeconds": 0})",
         "cards[1] (b): rewardSeconds"},
        {"typo",
         good + R"(, {"id": "b", "title": "B", "art": "Icon_AKM", "formats": ["banner"], "titel": "x"})",
         "cards[1] (b): unknown field \"titel\""},
        {"no title", good + R"(, {"id": "b", "art": "Icon_AKM", "formats": ["banner"]})",
         "cards[1] (b): title"},
        {"a format nobody serves", R"({"id": "x", "title": "X", "art": "Icon_AKM", "formats": ["banner"]})",
         "no card serves the interstitial format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdInventory inv;
        auto errors = Read(std::string("{") + NETWORKS + R"(, "cards": [)" + c.cards + "]}", inv);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find("ads.json: "), std::string::npos) << errors.front();
        bool found = false;
        // One mistake may bring further faults with it, so the whole list is searched instead of
        // relying on the order of the messages.
        for (const auto& e : errors) found = found || e.find(c.mentions) != std::string::npos;
        EXPECT_TRUE(found) << ::testing::PrintToString(errors);
    }
    AdInventory inv;
    // Two separate mistakes in one file: a fill rate above 1 and no fallback network. Both must be
    // reported, so the reader may not stop at the first fault.
    auto errors = Read(R"({"networks": {"primary": {"name": "p", "fillRate": 2}}, "cards": []})", inv);
    bool range = false, fallback = false;
    for (const auto& e : errors) {
        range = range || e.find("networks.primary: fillRate") != std::string::npos;
        fallback = fallback || e.find("fallback") != std::string::npos;
    }
    EXPECT_TRUE(range) << ::testing::PrintToString(errors);
    EXPECT_TRUE(fallback) << "both networks are required";
}

TEST_F(AdInventoryTest, TheShippedInventoryServesEveryFormatWithTheGamesOwnArt) {
    AdsContent shipped;
    std::vector<std::string> errors;
    // Sprites must be loaded before the content is read, because the predicate below looks each
    // art name up in the default library.
    App::LoadSprites(SourceContentDir());
    ReadAdsContent(SourceContentDir(), shipped, errors,
                   [](const std::string& name) { return SpriteLibrary::Default().Find(name) != nullptr; });
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_GE(shipped.inventory.primary.fillRate, 0.9f) << "the shipped network fills almost always";
    EXPECT_LE(shipped.inventory.primary.loadSeconds, 3);
}

TEST_F(AdInventoryTest, TheNetworkRotatesItsCardsAndHoldsCloseAndRewardTimes) {
    // The banner-only card sits between the two interstitial ones, so taking turns means stepping
    // over it: a, c, a or c, a, c, but never b.
    content.inventory.cards = {TestCard("a", {AdFormat::Interstitial}), TestCard("b", {AdFormat::Banner}),
                               TestCard("c", {AdFormat::Interstitial, AdFormat::Rewarded})};
    content.inventory.cards[2].rewardSeconds = 2;
    PastTheGates();
    Launch();
    HouseAdNetwork& net = Primary();
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(RunUntil([&] { return net.IsReady(AdFormat::Interstitial); }, 600));
        // Called on the network itself, where the facade's interval between interstitials plays no
        // part, so three can follow one another directly.
        ASSERT_TRUE(net.Show(AdFormat::Interstitial));
        shown.push_back(net.ShownCard(AdFormat::Interstitial)->id);
        EXPECT_FALSE(net.CanClose());
        Run(3.05f);
        EXPECT_TRUE(net.CanClose());
        // The network holds one full-screen ad at a time, so the next round could not show without
        // this close.
        net.Close();
    }
    EXPECT_NE(shown[0], shown[1]) << "interstitial cards take turns";
    EXPECT_EQ(shown[0], shown[2]);
    for (const std::string& id : shown)
        EXPECT_NE(id, "b") << "a banner-only card never fills an interstitial";

    ASSERT_TRUE(RunUntil([&] { return net.IsReady(AdFormat::Rewarded); }, 600));
    ASSERT_TRUE(net.Show(AdFormat::Rewarded));
    EXPECT_EQ(net.ShownCard(AdFormat::Rewarded)->id, "c");
    // The card's countdown was set to 2 s: after 1 s about 1 s is left and closing is refused, and
    // after 2.05 s in all the reward is earned and closing is allowed.
    Run(1);
    EXPECT_NEAR(net.RewardLeft(), 1, 0.05);
    EXPECT_FALSE(net.CanClose());
    Run(1.05f);
    EXPECT_TRUE(net.RewardEarned());
    EXPECT_TRUE(net.CanClose());
    EXPECT_FALSE(net.Show(AdFormat::Interstitial)) << "one full-screen ad at a time";
}

}  // namespace
