/*
 * Shows the review popup once and logs which answer was given, with a stored preference as the
 * memory between launches.
 */
#include "platform/online/store_review.h"

#include "platform/online/analytics.h"
#include "platform/storage/preferences.h"
#include "platform/ui/popup.h"

namespace df {

void StoreReview::Request() {
  constexpr std::string_view kAskedKey = "reviewAsked";
  if (Preferences::Has(kAskedKey)) return;
  // Stored and flushed before the popup appears, so leaving the game without an answer still
  // counts as asked.
  Preferences::SetInt(kAskedKey, 1);
  Preferences::Flush();
  Popup::Fetch("Review")
      ->SetCallbacks({[] { Analytics::LogEvent("review_liked"); }, [] { Analytics::LogEvent("review_disliked"); }})
      .Show();
}

}  // namespace df
