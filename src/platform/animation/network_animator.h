#pragma once

#include <vector>

#include "platform/animation/animator.h"
#include "platform/net/network_component.h"

namespace df {

/// Makes the clients' copies of an animator follow the server's, however that one is driven. On the replicated
/// "layers" the server alone takes transitions, and clients are told each state that it enters and the layer's weight,
/// so a trigger counts even if it is reset within the tick. Flags and numbers travel too, the numbers less often to
/// distant players. The other layers, and the parameters that their transitions test, are left to each peer.
class NetworkAnimator final : public NetworkComponent {
 public:
  static void Describe(Type<NetworkAnimator>& type);

  /// On the server: the next tick sends the whole state, for clients that have changed their own copies.
  void SendAll() { sendAll = true; }

  Ref<Animator> animator;  ///< drive this on the server

 private:
  /// What was last sent or heard of a layer.
  struct Known {
    std::uint8_t entry = 0;
    float weight = 0;
  };

  void OnStartNetwork() override;
  void OnStopNetwork() override;
  void Update() override;
  void WriteSpawnState(WireWriter& writer) const override;
  void ReadSpawnState(WireReader& reader) override;

  void Prepare();
  void OnTick();
  void SendToNearby(const Bytes& message) const;
  Bytes Values(AnimatorController::Parameter::Kind kind) const;
  void WriteLayer(WireWriter& writer, int layer, bool fromEntry) const;
  void OnChanges(const Bytes& message);
  void Read(WireReader& reader, bool atSpawn);
  void ReadLayer(WireReader& reader, bool atSpawn);

  ObserversCall<Bytes> RpcChanges{this, &NetworkAnimator::OnChanges};
  TargetCall<Bytes> TargetChanges{this, &NetworkAnimator::OnChanges};

  std::vector<int> layers{0};

  std::vector<int> shared;  // parameters
  std::vector<Known> known;
  std::vector<float> heardValues;
  Bytes sentFlags;
  Bytes numbersSentToAll;
  Bytes numbersSentNearby;
  bool sendAll = false;
};

}  // namespace df
