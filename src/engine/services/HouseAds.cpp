/*
 * Plays the part of an ad network from a list of cards, driven by the clock. Load and Show only
 * check and record a request in the format's slot; Tick later settles it with random draws against
 * the fill and failure rates and calls back. At most one full-screen format is up at a time,
 * tracked in fullScreen_, while banner and rectangle live in their slots alone. Configure comes
 * first, then Initialize, and loads are refused until a Tick has passed the initialisation wait.
 * ReadAdInventory reads the settings and cards that Configure takes.
 */
#include "engine/services/HouseAds.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/ContentReader.h"
#include "engine/core/EnumNames.h"

namespace ll {

namespace {

constexpr EnumName<AdFormat> AD_FORMAT_NAMES[] = {
    {AdFormat::Interstitial, "interstitial"}, {AdFormat::Rewarded, "rewarded"}, {AdFormat::Banner, "banner"},
    {AdFormat::Rectangle, "rectangle"},       {AdFormat::AppOpen, "appOpen"},
};

bool IsFullScreen(AdFormat f) {
    return f == AdFormat::Interstitial || f == AdFormat::Rewarded || f == AdFormat::AppOpen;
}

void ReadNetwork(ContentReader& r, const nlohmann::json& root, const char* key, AdNetworkSettings& out) {
    const nlohmann::json* n = r.Object(root, key, "", true);
    if (!n) return;
    const std::string entry = JsonKey("networks", key);
    r.CheckKeys(
        *n,
        {"name", "initSeconds", "loadSeconds", "fillRate", "displayFailRate", "appOpenCloseAfter", "seed"},
        entry);
    r.String(*n, "name", out.name, entry, true);
    r.Float(*n, "initSeconds", out.initSeconds, entry, false, Range::From(0, 60));
    r.Float(*n, "loadSeconds", out.loadSeconds, entry, false, Range::From(0, 120));
    r.Float(*n, "fillRate", out.fillRate, entry, false, FRACTION);
    r.Float(*n, "displayFailRate", out.displayFailRate, entry, false, FRACTION);
    r.Float(*n, "appOpenCloseAfter", out.appOpenCloseAfter, entry, false, Range::From(0, 30));
    // Goes through a signed int, hence the upper limit of 2147483647; the seed is replaced only
    // when Int reports success.
    int seed = static_cast<int>(out.seed);
    if (r.Int(*n, "seed", seed, entry, false, Range::From(0, 2147483647)))
        out.seed = static_cast<uint32_t>(seed);
}

}  // namespace

const char* AdFormatName(AdFormat f) {
    return ToName(AD_FORMAT_NAMES, f);
}

bool AdCard::Serves(AdFormat f) const {
    return std::find(formats.begin(), formats.end(), f) != formats.end();
}

// Field faults are collected and reading goes on, so a faulty card is still appended and the
// caller has to look at errors before using the result. Cards are added without clearing
// out.cards, so a second read into the same inventory would pile up.
void ReadAdInventory(const std::string& file, AdInventory& out, std::vector<std::string>& errors,
                     const std::function<bool(const std::string&)>& spriteExists) {
    ContentSink sink(errors);
    ContentReader r(file, sink);
    nlohmann::json j;
    if (!r.ReadFile(j)) return;
    r.CheckKeys(j, {"networks", "cards"}, "");
    if (const nlohmann::json* nets = r.Object(j, "networks", "", true)) {
        r.CheckKeys(*nets, {"primary", "fallback"}, "networks");
        ReadNetwork(r, *nets, "primary", out.primary);
        ReadNetwork(r, *nets, "fallback", out.fallback);
    }
    const nlohmann::json* cards = r.Array(j, "cards", "", true);
    if (!cards) return;
    std::array<bool, AD_FORMAT_COUNT> served{};
    for (size_t i = 0; i < cards->size(); ++i) {
        const nlohmann::json& c = (*cards)[i];
        std::string entry = JsonIndex("cards", i);
        if (!r.IsObject(c, entry)) continue;
        AdCard card;
        if (r.String(c, "id", card.id, entry, true) && !card.id.empty()) entry += " (" + card.id + ")";
        r.CheckKeys(c,
                    {"id", "title", "body", "art", "action", "background", "accent", "text", "formats",
                     "closeAfter", "rewardSeconds", "revenue"},
                    entry);
        r.String(c, "title", card.title, entry, true);
        r.String(c, "body", card.body, entry);
        r.String(c, "action", card.action, entry);
        if (r.String(c, "art", card.art, entry, true) && spriteExists && !spriteExists(card.art))
            r.FieldFault(entry, "art", "sprite \"" + card.art + "\" does not exist");
        r.Colour(c, "background", card.background, entry);
        r.Colour(c, "accent", card.accent, entry);
        r.Colour(c, "text", card.text, entry);
        r.Float(c, "closeAfter", card.closeAfter, entry, false, Range::From(0, 60));
        r.Float(c, "rewardSeconds", card.rewardSeconds, entry, false, Range::Above(0, 120));
        // A double, as reported: these are fractions of a cent.
        if (const nlohmann::json* rev = r.Field(c, "revenue", entry)) {
            if (!rev->is_number() || rev->get<double>() < 0)
                r.FieldFault(entry, "revenue", "must be a number of 0 or more");
            else
                card.revenue = rev->get<double>();
        }
        if (const nlohmann::json* formats = r.Array(c, "formats", entry, true)) {
            for (size_t k = 0; k < formats->size(); ++k) {
                AdFormat f{};
                if (r.EnumValue((*formats)[k], entry, JsonIndex("formats", k), f, AD_FORMAT_NAMES,
                                "ad format")) {
                    card.formats.push_back(f);
                    served[static_cast<size_t>(f)] = true;
                }
            }
            if (formats->empty()) r.FieldFault(entry, "formats", "must name at least one format");
        }
        out.cards.push_back(std::move(card));
    }
    // A format without a card could never fill, so it is a fault of the inventory as a whole.
    for (const EnumName<AdFormat>& n : AD_FORMAT_NAMES)
        if (!served[static_cast<size_t>(n.value)])
            r.FieldFault("", "cards", std::string("no card serves the ") + n.name + " format");
}

HouseAdNetwork& HouseAdNetwork::Primary() {
    static HouseAdNetwork n;
    return n;
}

HouseAdNetwork& HouseAdNetwork::Fallback() {
    static HouseAdNetwork n;
    return n;
}

// Also clears the callbacks, so a game must register them after this call. Rotation starts at
// twice the format's index: with five cards the formats begin at 0, 2, 4, 1 and 3.
void HouseAdNetwork::Configure(const AdNetworkSettings& settings, std::vector<AdCard> cards) {
    settings_ = settings;
    cards_ = std::move(cards);
    slots_ = {};
    // Each format starts its rotation at another card, so the banner and a
    // full-screen ad rarely show the same one.
    for (size_t i = 0; i < nextCard_.size(); ++i)
        nextCard_[i] = cards_.empty() ? 0 : static_cast<int>((i * 2) % cards_.size());
    initialized_ = initializing_ = false;
    onInit_ = nullptr;
    fullScreen_ = -1;
    rewardEarned_ = false;
    closedFrame_ = -1;
    // Xorshift maps zero to zero forever, so a zero seed becomes 1.
    rng_ = settings.seed ? settings.seed : 1;
    callbacks = {};
}

void HouseAdNetwork::Initialize(std::function<void()> done) {
    onInit_ = std::move(done);
    if (initialized_ || initializing_) return;
    initializing_ = true;
    initEnds_ = Time::unscaledTime + settings_.initSeconds;
}

// Asking for a new ad gives up the one that was ready, so Show refuses until this load fills. A
// card already on screen keeps its index until then.
bool HouseAdNetwork::Load(AdFormat f) {
    Slot& s = slot(f);
    if (!initialized_ || s.loading) return false;
    ++s.loadRequests;
    s.loading = true;
    s.ready = false;
    s.loadEnds = Time::unscaledTime + settings_.loadSeconds;
    return true;
}

float HouseAdNetwork::NextRandom() {
    // xorshift32: the network's own draws, so ads never shift the game's random sequence.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly and give 0 up to but not including 1, so a rate of 1
    // always passes and a rate of 0 never does.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// Round robin from the format's own position. With four cards and next at 3 it tries 3, 0, 1, 2;
// if 0 serves, it returns 0 and next becomes 1. An empty list skips the loop and gives -1.
int HouseAdNetwork::PickCard(AdFormat f) {
    const int n = static_cast<int>(cards_.size());
    int& next = nextCard_[static_cast<size_t>(f)];
    for (int k = 0; k < n; ++k) {
        int i = (next + k) % n;
        if (cards_[static_cast<size_t>(i)].Serves(f)) {
            next = (i + 1) % n;
            return i;
        }
    }
    return -1;
}

bool HouseAdNetwork::Show(AdFormat f, const std::string& placement) {
    Slot& s = slot(f);
    if (!s.ready) return false;
    // Checked before ready is cleared, so a refused full-screen ad stays loaded.
    if (IsFullScreen(f) && FullScreenShowing()) return false;
    s.ready = false;
    s.placement = placement;
    s.showing = true;
    s.pendingDisplayed = true;
    if (IsFullScreen(f)) {
        fullScreen_ = static_cast<int>(f);
        shownAt_ = Time::unscaledTime;
        rewardEarned_ = false;
    }
    return true;
}

void HouseAdNetwork::Hide(AdFormat f) {
    if (IsFullScreen(f)) {
        if (fullScreen_ == static_cast<int>(f)) EndFullScreen(true);
        return;
    }
    Slot& s = slot(f);
    s.showing = false;
    // With the pending flag cleared too, an ad hidden before the next Tick reports neither
    // displayed nor revenue.
    s.pendingDisplayed = false;
}

// The pointer refers into cards_, so it is good only until the next Configure.
const AdCard* HouseAdNetwork::ShownCard(AdFormat f) const {
    const Slot& s = slot(f);
    if (!s.showing || s.card < 0 || s.card >= static_cast<int>(cards_.size())) return nullptr;
    return &cards_[static_cast<size_t>(s.card)];
}

double HouseAdNetwork::ShownFor() const {
    return FullScreenShowing() ? Time::unscaledTime - shownAt_ : 0;
}

bool HouseAdNetwork::CanClose() const {
    if (!FullScreenShowing()) return false;
    const AdFormat f = fullScreenFormat();
    const AdCard* card = ShownCard(f);
    // Without a card there is no wait to measure, so closing is allowed rather than trapping the
    // player.
    if (!card) return true;
    switch (f) {
        case AdFormat::Rewarded:
            return rewardEarned_ || ShownFor() >= card->rewardSeconds;
        case AdFormat::AppOpen:
            return ShownFor() >= settings_.appOpenCloseAfter;
        default:
            return ShownFor() >= card->closeAfter;
    }
}

float HouseAdNetwork::RewardLeft() const {
    if (!FullScreenShowing() || fullScreenFormat() != AdFormat::Rewarded || rewardEarned_) return 0;
    const AdCard* card = ShownCard(AdFormat::Rewarded);
    if (!card) return 0;
    return std::max(0.0f, card->rewardSeconds - static_cast<float>(ShownFor()));
}

void HouseAdNetwork::Close() {
    if (FullScreenShowing()) EndFullScreen(true);
}

// State is cleared before the callback, so hidden may Load or Show at once. It runs inside Close
// or Hide, not from Tick, and RewardEarned is already false by then, so a game must note the
// reward in rewardEarned.
void HouseAdNetwork::EndFullScreen(bool closed) {
    const AdFormat f = fullScreenFormat();
    Slot& s = slot(f);
    s.showing = false;
    s.pendingDisplayed = false;
    fullScreen_ = -1;
    rewardEarned_ = false;
    closedFrame_ = Time::frameCount;
    if (closed && callbacks.hidden) callbacks.hidden(f);
}

void HouseAdNetwork::Tick() {
    const TimePoint now = Time::unscaledTime;
    if (initializing_ && now >= initEnds_) {
        initializing_ = false;
        initialized_ = true;
        if (onInit_) {
            // Moved out first so that done may set a new onInit_ while it runs; initialized_ is
            // already true, so it may also Load.
            auto done = std::move(onInit_);
            onInit_ = nullptr;
            done();
        }
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        const AdFormat f = static_cast<AdFormat>(i);
        if (s.loading && now >= s.loadEnds) {
            s.loading = false;
            // A passed draw still counts as no fill when no card serves the format.
            const int card = NextRandom() < settings_.fillRate ? PickCard(f) : -1;
            if (card >= 0) {
                s.ready = true;
                s.card = card;
                if (callbacks.loaded) callbacks.loaded(f);
            } else if (callbacks.loadFailed) {
                callbacks.loadFailed(f, "no fill");
            }
        }
        // A Show made inside the loaded callback above is settled in this same pass.
        if (s.pendingDisplayed) {
            s.pendingDisplayed = false;
            if (NextRandom() < settings_.displayFailRate) {
                s.showing = false;
                // Released without EndFullScreen, so a failed show sends no hidden callback.
                if (fullScreen_ == static_cast<int>(i)) fullScreen_ = -1;
                if (callbacks.displayFailed) callbacks.displayFailed(f, "display failed");
                continue;
            }
            if (callbacks.displayed) callbacks.displayed(f);
            // Looked up after the displayed callback, which may have hidden the ad; then nothing
            // is paid.
            if (const AdCard* c = ShownCard(f); c && callbacks.revenuePaid)
                callbacks.revenuePaid(
                    AdImpression{settings_.name, std::string(AdFormatName(f)) + "_house", f, c->revenue});
        }
    }
    // Runs after the loop, so a show that just failed cannot pay. The flag is set before the
    // callback, so one show pays once at most. The wait counts from Show, not from displayed.
    if (FullScreenShowing() && fullScreenFormat() == AdFormat::Rewarded && !rewardEarned_ &&
        RewardLeft() <= 0) {
        rewardEarned_ = true;
        if (callbacks.rewardEarned) callbacks.rewardEarned();
    }
}

}  // namespace ll
