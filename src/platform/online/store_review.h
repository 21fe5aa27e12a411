#pragma once

namespace df::StoreReview {

/// May be called as often as one likes: the popup "Review" shows only once on a device, and its answer becomes an
/// analytics event.
void Request();

}  // namespace df::StoreReview
