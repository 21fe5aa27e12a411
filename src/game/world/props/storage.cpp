#include "game/world/props/storage.h"

namespace df {

REGISTER_COMPONENT(Storage);

}  // namespace df
