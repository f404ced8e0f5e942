#pragma once
// The desktop build's ad network: a house-ad network whose inventory is
// authored cards (content/data/ads.json). It speaks what a phone's ad SDK
// offers a game: initialise, load a format, ready?, show, hide, and callbacks
// for loaded, load failed, displayed, display failed, hidden, reward earned
// and revenue paid. Load latency, fill rate and display failures are settings,
// so a game's retries and fallbacks really run. Time is the real (unscaled)
// clock; callbacks are delivered from Tick, on the main thread.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace ll {

enum class AdFormat : uint8_t { Interstitial, Rewarded, Banner, Rectangle, AppOpen };
constexpr int AD_FORMAT_COUNT = 5;
const char* AdFormatName(AdFormat f);

// One card of the inventory.
struct AdCard {
    std::string id;
    std::string title;
    std::string body;    // one short line under the title
    std::string art;     // sprite name drawn on the card
    std::string action;  // the call to action on its button
    Color background{0.1f, 0.1f, 0.12f, 1};
    Color accent{0.94f, 0.42f, 0.05f, 1};
    Color text{1, 1, 1, 1};
    std::vector<AdFormat> formats;  // what the card may serve as
    float closeAfter = 5;           // seconds before an interstitial can be closed
    float rewardSeconds = 15;       // how long a rewarded card runs before it pays
    double revenue = 0;             // reported per impression, in USD

    bool Serves(AdFormat f) const;
};

// How one network behaves. Probabilities are 0..1; times are real seconds.
struct AdNetworkSettings {
    std::string name = "house";
    float initSeconds = 0.5f;
    float loadSeconds = 1.5f;
    float fillRate = 0.97f;        // a load that ends with an ad
    float displayFailRate = 0.0f;  // a show that fails at once
    float appOpenCloseAfter = 3;   // an app-open card's close wait
    uint32_t seed = 1;
};

struct AdInventory {
    AdNetworkSettings primary;
    AdNetworkSettings fallback;
    std::vector<AdCard> cards;
};

// Reads ads.json; every fault becomes "file: entry: field: what" in `errors`.
// `spriteExists` (optional) checks art references.
void ReadAdInventory(const std::string& file, AdInventory& out, std::vector<std::string>& errors,
                     const std::function<bool(const std::string&)>& spriteExists = {});

// What a paid impression reports.
struct AdImpression {
    std::string network;
    std::string unit;
    AdFormat format = AdFormat::Interstitial;
    double value = 0;
};

// The callbacks a game registers. Any may be empty.
struct AdCallbacks {
    std::function<void(AdFormat)> loaded;
    std::function<void(AdFormat, const std::string&)> loadFailed;
    std::function<void(AdFormat)> displayed;
    std::function<void(AdFormat, const std::string&)> displayFailed;
    std::function<void(AdFormat)> hidden;
    std::function<void()> rewardEarned;
    std::function<void(const AdImpression&)> revenuePaid;
};

class HouseAdNetwork {
  public:
    // The two networks of the game: the primary one and its fallback.
    static HouseAdNetwork& Primary();
    static HouseAdNetwork& Fallback();

    // Back to the state before Initialize, with these settings and cards.
    void Configure(const AdNetworkSettings& settings, std::vector<AdCard> cards);
    const AdNetworkSettings& settings() const { return settings_; }
    // Tests change fill and failures on a configured network.
    AdNetworkSettings& mutableSettings() { return settings_; }

    AdCallbacks callbacks;

    // `done` runs from Tick once the network is up.
    void Initialize(std::function<void()> done);
    bool IsInitialized() const { return initialized_; }

    // Starts a load; false (and nothing happens) when not initialised or a
    // load of that format is already running.
    bool Load(AdFormat f);
    bool IsLoading(AdFormat f) const { return slot(f).loading; }
    bool IsReady(AdFormat f) const { return slot(f).ready; }
    // Shows the loaded ad: displayed (and revenue) from the next Tick, or
    // display failed. False when none is ready.
    bool Show(AdFormat f, const std::string& placement = {});
    // Banner and rectangle go away; a full-screen ad closes as by its button.
    void Hide(AdFormat f);
    bool IsShowing(AdFormat f) const { return slot(f).showing; }
    int LoadRequests(AdFormat f) const { return slot(f).loadRequests; }

    // The full-screen card up now (interstitial, rewarded or app-open).
    bool FullScreenShowing() const { return fullScreen_ >= 0; }
    // A full-screen card went away during the current frame.
    bool ClosedThisFrame() const { return closedFrame_ == Time::frameCount; }
    AdFormat fullScreenFormat() const { return static_cast<AdFormat>(fullScreen_ < 0 ? 0 : fullScreen_); }
    const AdCard* ShownCard(AdFormat f) const;
    // Seconds the full-screen card has been up.
    double ShownFor() const;
    // Whether its close button is offered now, and a rewarded card's seconds
    // left before it pays (0 once earned).
    bool CanClose() const;
    float RewardLeft() const;
    bool RewardEarned() const { return rewardEarned_; }
    // The player's close: hidden; a rewarded card closed before its end pays nothing.
    void Close();

    // Advances loads, shows and countdowns to Time::unscaledTime and delivers callbacks.
    void Tick();

  private:
    struct Slot {
        bool loading = false, ready = false, showing = false;
        bool pendingDisplayed = false;
        TimePoint loadEnds = 0;
        int card = -1;
        int loadRequests = 0;
        std::string placement;
    };
    Slot& slot(AdFormat f) { return slots_[static_cast<size_t>(f)]; }
    const Slot& slot(AdFormat f) const { return slots_[static_cast<size_t>(f)]; }
    float NextRandom();
    int PickCard(AdFormat f);
    void EndFullScreen(bool closed);

    AdNetworkSettings settings_;
    std::vector<AdCard> cards_;
    std::array<Slot, AD_FORMAT_COUNT> slots_{};
    std::array<int, AD_FORMAT_COUNT> nextCard_{};
    bool initialized_ = false, initializing_ = false;
    TimePoint initEnds_ = 0;
    std::function<void()> onInit_;
    int fullScreen_ = -1;
    TimePoint shownAt_ = 0;
    bool rewardEarned_ = false;
    int closedFrame_ = -1;
    uint32_t rng_ = 1;
};

}  // namespace ll
