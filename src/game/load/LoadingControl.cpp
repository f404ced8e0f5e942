#include "game/load/LoadingControl.h"

#include "engine/core/Format.h"
#include "engine/core/SceneLoad.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UISystem.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/ads/RemoteConfigControl.h"
#include "game/helper/LitmitFps.h"
#include "game/ui/UiBuilder.h"

namespace ll {

void LoadingControl::Start() {
    time = static_cast<float>(RemoteConfigControl::instance().time_load_startapp) + BASE_TIME;
    LoadScene(GAME_SCENE);
}

void LoadingControl::LoadScene(int id) {
    StartRoutine(LoadRoutine(id));
}

Routine LoadingControl::LoadRoutine(int id) {
    co_await WaitForSeconds{START_DELAY};
    async = LoadSceneAsync(scene(), id, loadBudgetSeconds);
    if (!async) co_return;
    async->allowSceneActivation = false;
    // The switch leaves this scene behind.
    async->UnloadOnActivation(GetNode());
    co_await WaitUntil{[](LoadingControl* self) { return self->async->isLoaded(); }, this};

    // However fast the load was, the bar takes its full time.
    if (slider) {
        Image* bar = slider;
        Text* label = tmpLoading;
        Tween::Fill(
            bar, [bar] { return bar->fillAmount; }, [bar](float v) { bar->fillAmount = v; }, 1, time,
            &scene())
            .SetEase(Ease::OutQuad)
            .OnUpdate([bar, label] {
                if (label) label->SetText(Format("{}%", static_cast<int>(bar->fillAmount * 100)));
            });
    }
    co_await WaitForSeconds{time};

    // The ad may finish on another thread; the rest waits for the main one.
    auto adDone = std::make_shared<std::atomic<bool>>(false);
    AppOpenAdManager::instance().ShowAdIfAvailable([adDone] { adDone->store(true); });
    co_await WaitUntil{[](const std::shared_ptr<std::atomic<bool>>& done) { return done->load(); }, adDone};
    // Later returns to the window may show app-open ads.
    AppOpenAdManager::instance().isStart = false;
    RemoteConfigControl::instance().isStart = false;
    AdsManager::instance().ShowBanner();
    co_await WaitForSecondsRealtime{ACTIVATION_DELAY};
    async->allowSceneActivation = true;
}

namespace {

using namespace UiAnchor;

// Above every canvas of the game scene (its views, the connection prompt, the
// toasts and the lesson highlight), below the ads that may cover the loading.
constexpr int LOADING_SORT_ORDER = 300;
const Color LOADING_BACKDROP{0.08f, 0.07f, 0.09f, 1};
const Color LOADING_ROAD{0.17f, 0.16f, 0.18f, 1};
const Color LOADING_KERB{0.42f, 0.4f, 0.42f, 1};
const Color LOADING_TRACK{0, 0, 0, 0.7f};
const Color LOADING_RIM{1, 1, 1, 0.22f};
constexpr Vec2 LOADING_BAR_SIZE{1100, 56};

}  // namespace

LoadingControl* BuildLoadingScene(Scene& scene, double loadBudgetSeconds) {
    UISystem::Of(scene);
    TweenSystem::Of(scene);
    UiBuilder b{scene};
    Node* root = b.Stretch("Loading", nullptr);
    root->AddComponent<Canvas>()->sortOrder = LOADING_SORT_ORDER;
    root->AddComponent<LitmitFps>();
    // Solid and touchable: nothing of the scene loading behind shows or takes a press.
    b.Panel(b.Stretch("Backdrop", root), LOADING_BACKDROP, 0, true);
    // The road the home screen will show, as a flat band with its kerb.
    b.Panel(b.Rect("Road", root, {0.5f, 0}, {1920, 360}, {0, 0}, {0.5f, 0}), LOADING_ROAD, 0);
    b.Panel(b.Rect("Kerb", root, {0.5f, 0}, {1920, 14}, {0, 360}, {0.5f, 0}), LOADING_KERB, 0);

    // The title where the home screen has it, so the switch leaves it in place.
    Node* title = b.Rect("Title", root, TOP, {700, 382}, {0, -60}, {0.5f, 1});
    b.Icon(title, "screens_title", {700, 382});
    b.Label(root, "TmpTitleShadow", "LAST LANE", 132, true, TOP, {1200, 150}, {6, -538}, TextAlign::Center,
            Color(0.1f, 0.07f, 0.06f, 0.9f));
    b.Label(root, "TmpTitle", "LAST LANE", 132, true, TOP, {1200, 150}, {0, -530}, TextAlign::Center,
            HudStyle::ACCENT);
    b.Label(root, "TmpTagline", "Hold the road.", 44, false, TOP, {1200, 60}, {0, -620}, TextAlign::Center,
            Color(1, 1, 1, 0.8f));

    Node* bar = b.Rect("Bar", root, {0.5f, 0}, LOADING_BAR_SIZE + Vec2{12, 12}, {0, 170});
    b.Panel(bar, LOADING_RIM, (LOADING_BAR_SIZE.y + 12) / 2);
    b.Panel(b.Rect("Track", bar, CENTER, LOADING_BAR_SIZE, {}), LOADING_TRACK, LOADING_BAR_SIZE.y / 2);
    Node* fillNode = b.Rect("Fill", bar, CENTER, LOADING_BAR_SIZE - Vec2{8, 8}, {});
    Image* fill = b.Panel(fillNode, HudStyle::ACCENT, (LOADING_BAR_SIZE.y - 8) / 2);
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->fillAmount = 0;
    b.Label(root, "TmpLoadingTitle", "LOADING", 40, true, {0.5f, 0}, {600, 56}, {0, 250});
    Text* percent = b.Label(root, "TmpLoading", "0%", 40, true, {0.5f, 0}, {300, 56}, {0, 100});

    auto* control = root->AddComponent<LoadingControl>();
    control->slider = fill;
    control->tmpLoading = percent;
    control->loadBudgetSeconds = loadBudgetSeconds;
    return control;
}

}  // namespace ll
