/*
 * Sets the sprite at each enabling, so the picture shows what minimapImg holds then.
 */
#include "game/interface/map/map_sheet.h"

#include "game/services/additional_downloads.h"
#include "platform/ui/picture.h"

namespace df {

REGISTER_COMPONENT(MapSheet);

void MapSheet::OnEnable() { Get<Picture>()->SetSprite(*AdditionalDownloads::minimapImg); }

}  // namespace df
