/*
 * Writes the connection's round trip to a label each frame, on clients only.
 */
#include "game/interface/widgets/ping_show.h"

#include "platform/net/network.h"
#include "platform/ui/label.h"

namespace df {

REGISTER_COMPONENT(PingShow);

void PingShow::Describe(Type<PingShow>& type) {
  type.Field("_hideTickRate", &PingShow::_hideTickRate);
  type.Field("pingT", &PingShow::pingT);
}

void PingShow::Update() {
  constexpr int kTick = static_cast<int>(Network::kTickSeconds * 1000);
  if (!Network::IsClient()) return;
  const int roundTrip = static_cast<int>(Network::Client().LocalConnection()->RoundTrip() * 1000);
  // A host loses two ticks, another client one. With a 20 ms tick, 65 ms shows as 25 or 45; the
  // floor of zero covers shorter trips.
  const int hidden = _hideTickRate ? kTick * (Network::IsHost() ? 2 : 1) : 0;
  pingT->SetText(std::to_string(std::max(0, roundTrip - hidden)));
}

}  // namespace df
