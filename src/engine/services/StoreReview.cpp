#include "engine/services/StoreReview.h"

#include <cctype>
#include <utility>

#include <vector>

#include "engine/content/ContentReader.h"
#include "engine/core/Log.h"

namespace ll {
namespace {

StoreReview* g_storeReview = nullptr;

constexpr const char* ID_PLACEHOLDER = "{applicationId}";
constexpr const char* NO_IN_APP_REVIEW = "in-app review is not available on this platform";

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

std::string StorePageSettings::Link() const {
    std::string link = storePageUrl;
    const std::string placeholder = ID_PLACEHOLDER;
    for (size_t at = link.find(placeholder); at != std::string::npos;
         at = link.find(placeholder, at + applicationId.size()))
        link.replace(at, placeholder.size(), applicationId);
    return link;
}

bool ReadStorePageSettings(const std::string& file, StorePageSettings& out, std::string& error) {
    std::vector<std::string> faults;
    ContentSink sink(faults);
    ContentReader r(file, sink);
    StorePageSettings read;
    nlohmann::json j;
    if (r.ReadFile(j)) {
        // The file's other settings belong to other services.
        r.CheckKeys(j, {"applicationId", "storePageUrl", "remoteConfig"}, "");
        for (auto [field, value] :
             {std::pair{"applicationId", &read.applicationId}, std::pair{"storePageUrl", &read.storePageUrl}})
            if (r.String(j, field, *value, "", true) && j.contains(field) && value->empty())
                r.FieldFault("", field, "must not be empty");
        if (faults.empty() && !IsWebAddress(read.Link()))
            r.FieldFault("", "storePageUrl", "must be an http:// or https:// address");
    }
    if (!faults.empty()) {
        error = faults.front();
        return false;
    }
    out = std::move(read);
    return true;
}

StoreReview& StoreReview::Get() {
    // No address by default: nothing opens a browser unless the app says where.
    static LocalStoreReview local;
    return g_storeReview ? *g_storeReview : local;
}

void StoreReview::Install(StoreReview* service) {
    g_storeReview = service;
}

bool IsWebAddress(const std::string& url) {
    for (const char* scheme : {"http://", "https://"}) {
        const size_t length = std::char_traits<char>::length(scheme);
        if (url.size() > length && StartsWithNoCase(url, scheme)) return true;
    }
    return false;
}

bool OpenWebAddress(const std::string& url, const SpawnFn& spawn) {
    if (!IsWebAddress(url)) {
        Log::Warning("Not opening \"{}\": only http:// and https:// addresses are opened", url);
        return false;
    }
    if (spawn && spawn({"xdg-open", url})) return true;
    Log::Warning("Found no program to open {}: open it in a browser", url);
    return false;
}

LocalStoreReview::LocalStoreReview(StorePageSettings settings, SpawnFn spawn)
    : settings_(std::move(settings)), spawn_(std::move(spawn)) {}

std::shared_ptr<ReviewRequestOperation> LocalStoreReview::RequestReviewFlow() {
    auto op = std::make_shared<ReviewRequestOperation>();
    op->isDone = true;
    op->error = NO_IN_APP_REVIEW;
    return op;
}

std::shared_ptr<ReviewOperation> LocalStoreReview::LaunchReviewFlow(const ReviewInfo&) {
    auto op = std::make_shared<ReviewOperation>();
    op->isDone = true;
    op->error = NO_IN_APP_REVIEW;
    return op;
}

bool LocalStoreReview::OpenStorePage() {
    const std::string link = settings_.Link();
    if (link.empty()) {
        Log::Warning("No store page address is set: the store page is not opened");
        return false;
    }
    Log::Info("Opening the store page {}", link);
    return OpenWebAddress(link, spawn_);
}

}  // namespace ll
