/*
 * Starts a timer on the server that despawns the effect after `lifetime` seconds.
 */
#include "game/combat/effects/passing_effect.h"

namespace df {

REGISTER_COMPONENT(PassingEffect);

void PassingEffect::OnStartServer() { CallAfter("Despawn", lifetime, &PassingEffect::Despawn); }

}  // namespace df
