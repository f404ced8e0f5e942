#pragma once
// Asks the app store for an in-app review, and opens the app's store page
// when the store cannot show one.
#include <memory>

#include "engine/core/Component.h"
#include "engine/services/StoreReview.h"

namespace ll {

class ReviewClient : public Component {
  public:
    // The store's in-app review client, taken when a review starts.
    StoreReview* reviewManager = nullptr;
    // The token of a granted request, held until the launch is over.
    std::shared_ptr<ReviewInfo> playReviewInfo;

    void StartRequestReview();

  private:
    Routine RequestReview();
};

}  // namespace ll
