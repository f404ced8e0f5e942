#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "engine/services/Process.h"

namespace ll {

// The token a granted review request hands to the launch.
struct ReviewInfo {
    uint64_t id = 0;
};

// One asynchronous step of the store review. The service sets isDone when the
// step is over, with an error text when it failed; callers poll isDone.
struct ReviewOperation {
    bool isDone = false;
    std::string error;  // empty: no error

    bool HasError() const { return !error.empty(); }
};

// A request: on success it carries the token for the launch.
struct ReviewRequestOperation : ReviewOperation {
    std::optional<ReviewInfo> result;
};

// Where the app's page in the store is: the application identifier and the
// page's address, in which "{applicationId}" stands for the identifier.
struct StorePageSettings {
    std::string applicationId;
    std::string storePageUrl;

    // The address with the identifier filled in; empty when none is set.
    std::string Link() const;
};

// Reads the settings from a JSON file with the text fields "applicationId"
// and "storePageUrl". On failure returns false with a message naming the file
// and the field, and leaves `out` as it was.
bool ReadStorePageSettings(const std::string& file, StorePageSettings& out, std::string& error);

// The app store's in-app review: a request step, a launch step with the
// request's token, and the app's store page for when neither is available.
class StoreReview {
  public:
    virtual ~StoreReview() = default;

    virtual std::shared_ptr<ReviewRequestOperation> RequestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;
    // Opens the app's page in the store; false when nothing could be opened.
    virtual bool OpenStorePage() = 0;
    // The application identifier the store knows the app by.
    virtual std::string ApplicationId() const = 0;

    // The installed service (a desktop one without a store page by default).
    // Never null.
    static StoreReview& Get();
    // Installs a service for the lifetime of the program or a test; nullptr
    // returns to the default.
    static void Install(StoreReview* service);
};

// Starts a program from an argument list (argv[0] is looked up on PATH);
// false when it could not be started.
using SpawnFn = std::function<bool(const std::vector<std::string>& argv)>;

// Whether an address may be handed to the browser: http:// or https:// only.
bool IsWebAddress(const std::string& url);

// Opens a web address in the system browser through "xdg-open", the address
// as its one argument. Refuses anything but http(s) addresses; when no opener
// can be started the address is logged so the player can open it by hand.
bool OpenWebAddress(const std::string& url, const SpawnFn& spawn = StartDetached);

// The desktop service: there is no in-app review, so both steps fail at once
// and the caller falls back to the store page, opened with `spawn`.
class LocalStoreReview : public StoreReview {
  public:
    explicit LocalStoreReview(StorePageSettings settings = {}, SpawnFn spawn = StartDetached);

    std::shared_ptr<ReviewRequestOperation> RequestReviewFlow() override;
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) override;
    bool OpenStorePage() override;
    std::string ApplicationId() const override { return settings_.applicationId; }

    const StorePageSettings& settings() const { return settings_; }

  private:
    StorePageSettings settings_;
    SpawnFn spawn_;
};

}  // namespace ll
