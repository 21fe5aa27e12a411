/*
 * Waits a frame, then marks the layout stale and settles it at once.
 */
#include "game/interface/widgets/layout_rebuild.h"

#include "platform/ui/layout.h"

namespace df {

REGISTER_COMPONENT(LayoutRebuild);

Routine LayoutRebuild::RebuildCor() {
  co_await NextFrame();
  Layout::Invalidate(GetObject());
  Layout::Settle();
}

}  // namespace df
