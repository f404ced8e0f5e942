/*
 * Runs the store's review flow as a single coroutine: ask for a token, wait, launch with a copy of
 * it, wait again. If either step gives nothing or fails, the routine opens the store page and
 * ends.
 */
#include "game/ui/ReviewClient.h"

#include "engine/core/Log.h"

namespace ll {

void ReviewClient::StartRequestReview() {
    StartRoutine(RequestReview());
}

Routine ReviewClient::RequestReview() {
    reviewManager = &StoreReview::Get();
    // The waits look through plain pointers; the locals keep the steps alive.
    const std::shared_ptr<ReviewRequestOperation> request = reviewManager->RequestReviewFlow();
    const ReviewOperation* requested = request.get();
    // A null operation counts as finished, so the wait ends at once and the test below deals with
    // it.
    co_await WaitUntil{[requested] { return !requested || requested->isDone; }};
    if (!request || request->HasError() || !request->result) {
        if (request)
            Log::Info("Store review request failed: {}", request->HasError() ? request->error : "no token");
        reviewManager->OpenStorePage();
        co_return;
    }
    playReviewInfo = std::make_shared<ReviewInfo>(*request->result);
    const std::shared_ptr<ReviewOperation> launch = reviewManager->LaunchReviewFlow(*playReviewInfo);
    const ReviewOperation* launched = launch.get();
    co_await WaitUntil{[launched] { return !launched || launched->isDone; }};
    // Dropped before the outcome is tested, so neither ending keeps a spent token.
    playReviewInfo.reset();
    if (!launch || launch->HasError()) {
        if (launch) Log::Info("Store review failed: {}", launch->error);
        reviewManager->OpenStorePage();
        co_return;
    }
    co_await NextFrame{};
}

}  // namespace ll
