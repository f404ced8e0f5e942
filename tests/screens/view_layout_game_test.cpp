// The real game's views as a small and a mid-size window draw them: every
// button's words fit on the button, and no card's title runs into its close
// cross.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SourcePaths.h"
#include "engine/input/Input.h"
#include "engine/render/Viewport.h"
#include "engine/services/HouseAds.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/AdsManager.h"
#include "game/framework/Master.h"
#include "game/framework/UIManager.h"
#include "game/ui/HudPad.h"
#include "game/ui/UiNotification.h"
#include "game/ui/Views.h"
#include "support/GameBoot.h"
#include "support/Offscreen.h"
#include "support/TreeWalk.h"

namespace ll::test {
namespace {

struct Box {
    Vec2 min, max;
    bool Overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

Box CanvasBox(Node* n) {
    auto* r = n->GetComponent<UIRect>();
    r->Refresh();
    const UIFrame& f = r->frame();
    Vec2 a = f.toCanvas.Apply(f.min), b = f.toCanvas.Apply(f.max());
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

class ViewLayoutGame : public GameSceneTest {
  public:
    void SetUp() override {
        LaunchSettings options;
        Log::SetMinLevel(LogLevel::Error);
        ASSERT_TRUE(Prepare(options, 2));
        ASSERT_TRUE(
            Launch(options, [] { return Master::HasInstance() && Master::Instance()->isMasterReady; }));
        ui = UIManager::Instance();
    }
    std::vector<Node*> Views() const {
        std::vector<Node*> out;
        for (ScreenBase* s : ui->arrScreens) out.push_back(s->GetNode());
        for (PopupBase* p : ui->arrPopups) out.push_back(p->GetNode());
        return out;
    }
    // Where a label's words reach on the canvas as `window` draws them: its
    // measured width about where its alignment puts it.
    static Box WordsOf(Text* t, Renderer& r, float scale) {
        Box box = CanvasBox(t->GetNode());
        const float px = Text::PixelSize(t->fontSize, scale, t->node().localScale().x);
        const float width = r.MeasureText(t->text, px, t->bold).x / scale;
        const float height = px * Text::CAP_HEIGHT / scale;
        const float midY = (box.min.y + box.max.y) * 0.5f;
        float left = t->align == TextAlign::Left    ? box.min.x
                     : t->align == TextAlign::Right ? box.max.x - width
                                                    : (box.min.x + box.max.x - width) * 0.5f;
        return {{left, midY - height * 0.5f}, {left + width, midY + height * 0.5f}};
    }

    UIManager* ui = nullptr;
};

TEST_F(ViewLayoutGame, ButtonWordsFitTheirButtonsAndTitlesClearTheirCloseCross) {
    struct Window {
        int w, h;
    } windows[] = {{1280, 720}, {800, 450}};
    int labels = 0;
    for (const Window& win : windows) {
        SCOPED_TRACE(testing::Message() << win.w << "x" << win.h);
        Offscreen target{win.w, win.h};
        ASSERT_TRUE(target.ok());
        const float scale = Viewport::Fit(win.w, win.h).CanvasScale();
        for (Node* view : Views()) {
            for (Button* b : ComponentsUnder<Button>(view)) {
                const Box button = CanvasBox(b->GetNode());
                for (Text* t : ComponentsUnder<Text>(b->GetNode())) {
                    // A news badge and a key or pad prompt hang over their button's corner on purpose.
                    const Node* holder = t->node().parent();
                    if (t->text.empty() || t->wrap || holder->GetComponent<NotiBadge>() ||
                        holder->GetComponent<ButtonPrompt>())
                        continue;
                    ++labels;
                    const Box words = WordsOf(t, *target.renderer, scale);
                    EXPECT_GE(words.min.x, button.min.x - 1)
                        << "\"" << t->text << "\" on " << b->node().name() << " of " << view->name();
                    EXPECT_LE(words.max.x, button.max.x + 1)
                        << "\"" << t->text << "\" on " << b->node().name() << " of " << view->name();
                }
            }
            Node* close = view->FindDeep("BtnClose");
            Node* title = view->FindDeep("Title");
            if (!close || !title || !title->GetComponent<Text>()) continue;
            EXPECT_FALSE(
                WordsOf(title->GetComponent<Text>(), *target.renderer, scale).Overlaps(CanvasBox(close)))
                << view->name() << ": the title runs into the close cross";
        }
    }
    EXPECT_GT(labels, 40) << "too few labelled buttons found to tell";
}

// The banner ad stands at the top centre over every view but the three that
// trade it for the rectangle: no button or words of theirs may lie under it.
TEST_F(ViewLayoutGame, NothingAPlayerReadsOrPressesLiesUnderTheBanner) {
    AdOverlay* overlay = scene->FindObjectOfType<AdOverlay>(true);
    ASSERT_NE(overlay, nullptr);
    const Box banner = CanvasBox(overlay->banner.root);
    Offscreen target{1280, 720};
    ASSERT_TRUE(target.ok());
    const float scale = Viewport::Fit(1280, 720).CanvasScale();
    for (Node* view : Views()) {
        const std::string name = view->name();
        if (name == "PopupWin" || name == "PopupLose" || name == "PopupUnlockWp") continue;
        for (Button* b : ComponentsUnder<Button>(view))
            EXPECT_FALSE(CanvasBox(b->GetNode()).Overlaps(banner)) << b->node().name() << " of " << name;
        for (Text* t : ComponentsUnder<Text>(view)) {
            if (t->text.empty()) continue;
            EXPECT_FALSE(WordsOf(t, *target.renderer, scale).Overlaps(banner))
                << "\"" << t->text << "\" of " << name;
        }
    }
}

// The banner is a small frame of fixed size: every card's title and the AD tag
// stay inside it at each window size, however long the title.
TEST_F(ViewLayoutGame, TheBannerAdsWordsStayInsideItsFrame) {
    AdOverlay* overlay = scene->FindObjectOfType<AdOverlay>(true);
    ASSERT_TRUE(overlay && overlay->banner.title && overlay->bannerBadge);
    std::ifstream file(ll::SourceContentDir() + "/data/ads.json");
    const nlohmann::json ads = nlohmann::json::parse(file);
    std::vector<std::string> titles;
    for (const auto& card : ads["cards"]) titles.push_back(card["title"].get<std::string>());
    ASSERT_FALSE(titles.empty());
    struct Window {
        int w, h;
    } windows[] = {{1920, 1080}, {1280, 720}, {800, 450}};
    const Viewport before = Input::viewport();
    for (const Window& win : windows) {
        SCOPED_TRACE(testing::Message() << win.w << "x" << win.h);
        Offscreen target{win.w, win.h};
        ASSERT_TRUE(target.ok());
        Input::SetViewport(Viewport::Fit(win.w, win.h));
        Frame();
        const float scale = Viewport::Fit(win.w, win.h).CanvasScale();
        const Box frame = CanvasBox(overlay->banner.root);
        auto inside = [&frame](const Box& b) {
            return b.min.x >= frame.min.x && b.max.x <= frame.max.x && b.min.y >= frame.min.y &&
                   b.max.y <= frame.max.y;
        };
        EXPECT_TRUE(inside(WordsOf(overlay->bannerBadge, *target.renderer, scale))) << "the AD tag";
        for (const std::string& title : titles) {
            overlay->banner.title->SetText(title);
            EXPECT_TRUE(inside(WordsOf(overlay->banner.title, *target.renderer, scale))) << title;
        }
    }
    Input::SetViewport(before);
}

// The win, lose and weapon-unlocked cards share the screen with the rectangle
// ad; none may stand under it, or the ad's weapon reads as the one just won.
TEST_F(ViewLayoutGame, CardsThatShowTheRectangleAdStandClearOfIt) {
    ASSERT_TRUE(RunUntil([] { return HouseAdNetwork::Primary().IsReady(AdFormat::Rectangle); }, 1200));
    AdOverlay* overlay = scene->FindObjectOfType<AdOverlay>(true);
    ASSERT_NE(overlay, nullptr);
    struct Case {
        const char* name;
        std::function<PopupBase*()> show;
        std::function<Node*()> card;
    } cases[] = {
        {"win", [this] { return ui->ShowPopup<PopupWin>(); },
         [this] { return ui->GetPopup<PopupWin>()->panel; }},
        {"lose", [this] { return ui->ShowPopup<PopupLose>(); },
         [this] { return ui->GetPopup<PopupLose>()->panel; }},
        {"weapon unlocked", [this] { return ui->ShowPopup<PopupUnlockWp>(); },
         [this] { return ui->GetPopup<PopupUnlockWp>()->panel; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupBase* popup = c.show();
        ASSERT_NE(popup, nullptr);
        Run(3);  // the card has slid in
        ASSERT_TRUE(AdsManager::instance().isMRecShowing);
        ASSERT_TRUE(overlay->rectangle.root->activeInHierarchy()) << "the rectangle is up";
        EXPECT_FALSE(CanvasBox(c.card()).Overlaps(CanvasBox(overlay->rectangle.root)));
        popup->OnHide();
        AdsManager::instance().HideMRECs();
        Run(0.5f);
    }
}

}  // namespace
}  // namespace ll::test
