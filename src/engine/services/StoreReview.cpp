#include "engine/services/StoreReview.h"

#include <cctype>
#include <cerrno>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace ll {
namespace {

StoreReview* g_installed = nullptr;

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
    std::string bytes;
    bool missing = false;
    if (!ReadWholeFile(file, bytes, &missing)) {
        error = file + (missing ? ": the file is missing" : ": the file cannot be read");
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
    if (!j.is_object()) {
        error = file + ": not a JSON object";
        return false;
    }
    StorePageSettings read;
    for (auto [field, value] :
         {std::pair{"applicationId", &read.applicationId}, std::pair{"storePageUrl", &read.storePageUrl}}) {
        auto it = j.find(field);
        if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) {
            error = file + ": \"" + field + "\" must be a non-empty text";
            return false;
        }
        *value = it->get<std::string>();
    }
    if (!IsWebAddress(read.Link())) {
        error = file + ": \"storePageUrl\" must be an http:// or https:// address";
        return false;
    }
    out = std::move(read);
    return true;
}

StoreReview& StoreReview::Get() {
    // No address by default: nothing opens a browser unless the app says where.
    static LocalStoreReview local;
    return g_installed ? *g_installed : local;
}

void StoreReview::Install(StoreReview* service) {
    g_installed = service;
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
