#include "game/ads/RemoteConfigControl.h"

#include <array>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/content/ContentReader.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/input/InputTape.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/storage/Prefs.h"
#include "game/data/SaveKey.h"

namespace ll {

namespace {

struct Setting {
    const char* key;
    int RemoteConfigControl::*field;
    int defaultValue;
    Range range;
};

// The four settings, their defaults and what a fetched value may be: a value
// outside would switch ads off for good or stall the loading screen.
const std::array<Setting, 4> SETTINGS{{
    {PrefKey::appOpenAds, &RemoteConfigControl::appOpenAds, 1, Range::From(0, 1)},
    {PrefKey::timeLoadStartApp, &RemoteConfigControl::time_load_startapp, 6, Range::From(0, 30)},
    {PrefKey::adsIntervalAndroid, &RemoteConfigControl::ads_interval_android, 25, Range::From(0, 3600)},
    {PrefKey::androidMrecOn, &RemoteConfigControl::android_mrec_on, 1, Range::From(0, 1)},
}};

std::string ClockText(TimePoint t) {
    return Format("{:.1f} s", t);
}

}  // namespace

// What the worker read: whether the source could be had at all, the values it
// holds that passed their checks, and the faults of the rest.
struct RemoteConfigControl::Fetched {
    bool ok = false;
    std::array<bool, 4> has{};
    std::array<int, 4> values{};
    std::vector<std::string> faults;
};

// The queue a fetch answers through is made first, so it outlives this one
// and a fetch waited for at exit still has it.
RemoteConfigControl::RemoteConfigControl() {
    MainThreadQueue::Instance();
}

RemoteConfigControl& RemoteConfigControl::instance() {
    static RemoteConfigControl c;
    return c;
}

void RemoteConfigControl::Stop() {
    if (worker_.joinable()) worker_.join();
}

void RemoteConfigControl::Reset() {
    Stop();
    ++generation_;
    for (const Setting& s : SETTINGS) this->*s.field = s.defaultValue;
    OnFetchDone = nullptr;
    isDataFetched = false;
    isStart = true;
    isAnalyticsReady = false;
    analyticsStatus = "not started";
    fetchTimeout = 10;
    minimumFetchInterval = 3600;
    pending_ = false;
    lastSuccess_ = -1;
    source_.clear();
}

void RemoteConfigControl::ReadCached() {
    Prefs& prefs = Prefs::Instance();
    for (const Setting& s : SETTINGS) {
        int v = prefs.GetInt(s.key, s.defaultValue);
        // A cache written by hand or by an older build is held to the same bounds.
        this->*s.field = s.range.Holds(v) ? v : s.defaultValue;
    }
}

void RemoteConfigControl::Start(const std::string& source) {
    source_ = source;
    ReadCached();
    isAnalyticsReady = true;
    analyticsStatus = "available";
    FetchAsync();
}

void RemoteConfigControl::FetchAsync() {
    if (pending_) {
        Log::Info("Latest Fetch call still pending.");
        return;
    }
    const TimePoint now = Time::unscaledTime;
    if (lastSuccess_ >= 0 && now - lastSuccess_ < minimumFetchInterval) {
        Log::Info("Fetch throttled until " + ClockText(lastSuccess_ + minimumFetchInterval));
        return;
    }
    Stop();
    pending_ = true;
    fetchStarted_ = std::chrono::steady_clock::now();
    const int generation = ++generation_;
    const std::string source = source_;
    worker_ = std::thread([this, source, generation] {
        auto result = std::make_shared<Fetched>();
        const std::thread::id self = std::this_thread::get_id();
        ContentSink sink(result->faults);
        ContentReader r(source, sink);
        nlohmann::json j;
        if (source.empty()) {
            r.Fault("", "no settings source is named");
        } else if (r.ReadFile(j)) {
            result->ok = true;
            for (size_t i = 0; i < SETTINGS.size(); ++i) {
                int v = 0;
                if (j.contains(SETTINGS[i].key) &&
                    r.Int(j, SETTINGS[i].key, v, "", false, SETTINGS[i].range)) {
                    result->has[i] = true;
                    result->values[i] = v;
                }
            }
        }
        MainThreadQueue::Instance().Post([this, result, generation, self] {
            fetchThread_ = self;
            Apply(*result, generation);
        });
    });
    // A recorded run and its replay wait for the fetch, so its result lands on the same frame
    // in both; otherwise it would arrive whenever the worker happens to finish.
    if (InputTape::mode() != InputTape::Mode::Off) Stop();
}

void RemoteConfigControl::Apply(const Fetched& result, int generation) {
    // A fetch given up (timed out) or from before a reset: its answer is late.
    if (generation != generation_ || !pending_) return;
    pending_ = false;
    if (!result.ok) {
        Log::Warning("Fetch encountered an error.");
        for (const std::string& f : result.faults) Log::Warning("{}; the cached remote settings stand", f);
        Log::Info("Fetch failed for unknown reason");
        if (OnFetchDone) OnFetchDone();
        return;
    }
    Log::Info("Fetch completed successfully!");
    for (const std::string& f : result.faults) Log::Warning("{}; the cached value stands", f);
    Prefs& prefs = Prefs::Instance();
    for (size_t i = 0; i < SETTINGS.size(); ++i) {
        if (!result.has[i]) continue;
        this->*SETTINGS[i].field = result.values[i];
        prefs.SetInt(SETTINGS[i].key, result.values[i]);
    }
    isDataFetched = true;
    lastSuccess_ = Time::unscaledTime;
    Log::Info("Remote data loaded and ready (last fetch time " + ClockText(lastSuccess_) + ").");
    if (OnFetchDone) OnFetchDone();
}

void RemoteConfigControl::Tick() {
    if (!pending_) return;
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - fetchStarted_;
    if (waited.count() < fetchTimeout) return;
    pending_ = false;
    ++generation_;
    Log::Warning("Fetch canceled.");
    Log::Info("Latest Fetch call still pending.");
}

}  // namespace ll
