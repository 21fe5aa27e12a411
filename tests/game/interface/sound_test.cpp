/*
 * Runs a server and two clients, Ann and Bob, and records which clips start on each peer and how
 * loud they would be at two distances. Tests trigger a sound on the server through OnServer, which
 * clears the records, lets the messages arrive and checks that the server itself stayed silent.
 * They then compare the names heard by each client. The items, the walker and the scene are small
 * test content that has to be added before any peer boots.
 */
#include "game/interface/sound/audio_manager.h"
#include "game/interface/sound/offscreen_sound_controller.h"
#include "game/interface/sound/player_sounds_system.h"
#include "game/records/item_base.h"
#include "game/records/items_database.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/net/network.h"
#include "support/peer_test.h"

namespace df {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The values serve as item ids and follow the order of gameItems in the constructor, so the two
// lists must change together.
enum TestItem { kRifle, kAxe, kGrenade, kWater };

class SoundTest : public BedTest {
 protected:
  // Loudness is worked out when the clip starts, with the source's volume included, because the
  // source may change or be gone by the time a test looks.
  struct Heard {
    SoundClip clip;
    float at20Metres, at40Metres;
  };

  SoundTest() {
    // The closing brace of the item is part of this piece, which is why the texts it is appended
    // to end in a comma and leave their object open.
    const std::string loud = R"("soundNearDistanceMax": 40, "fireSoundsFar": "Shots/Rifle Far",
                                "soundFarDistanceMin": 50, "soundFarDistanceMax": 300})";
    AddContent("test/rifle.json", R"({"type": "weapon", "fireSounds1ps": "Shots/Hunting Rifle", )" + loud);
    AddContent("test/axe.json",
               R"({"type": "melee", "fireSounds1ps": "Weapons/Swing", "throwSounds": "Weapons/Throw", )" + loud);
    AddContent("test/grenade.json", R"({"eType": "grenade", "fireSounds1ps": "Shots/Explosion",
                                        "needCustomPickupSounds": true, "customPickupSounds": "Items/Pickup Metal"})");
    AddContent("test/water.json", R"({"type": "foodHeal", "useSounds": "drink", "fireSounds1ps": "Weapons/Horn"})");
    AddContent("templates/test/items.json", R"({"components": {"ItemsDatabase":
      {"gameItems": ["test/rifle", "test/axe", "test/grenade", "test/water"]}}})");
    AddContent("templates/test/walker.json", R"({"components":
      {"NetworkObject": {}, "AudioSource": {}, "PlayerSoundsSystem": {"footstepLayers": [0]}}})");
    // The box tagged Metal lies under the origin and is the ground for the footstep test.
    AddContent("scenes/Yard.json",
               R"({"objects": [{"components": {"NetworkObject": {}, "OffscreenSoundController": {}}},
      {"tag": "Metal", "position": [0, -0.5, 0], "components": {"BoxCollider": {}}}]})");

    Boot(server, [] {
      Network::Settings().onlineScene = "Yard";
      EXPECT_TRUE(Network::Server().Start());
    });
    // The server is already running here, and Ann boots before Bob. That order makes the front
    // connection on the server hers.
    for (BedPeer* client : {&ann, &bob}) Boot(*client, [] { Network::Client().Start(); });
    server.Do([this] {
      relay = *OffscreenSoundController::_instance;
      annsConnection = Network::Server().Clients().front();
      annsSounds = Template("test/walker").Instantiate().Get<PlayerSoundsSystem>();
      // Spawned with Ann's connection as the owner; the run that follows gives both clients time
      // to get their copies.
      Network::Server().Spawn(annsSounds->GetObject(), annsConnection);
    });
    bed.Run(0.2);
  }

  void Boot(BedPeer& peer, void (*startSide)()) {
    // Everything below acts on the peer entered here, so each peer gets its own item database,
    // audio manager and listener.
    const Peer::Scope scope = peer.Enter();
    Template("test/items").Instantiate().Persist();
    Template("managers/audio_manager").Instantiate();
    startSide();
    bed.Run(1.5);
    // Added after the start-up run, so sounds from booting are not recorded. The key is the peer's
    // address, which tells the three apart in the shared map.
    Audio::Started().Add([this, &peer](const AudioSource& source, const SoundClip& clip) {
      heard[&peer].push_back({clip, source.volume * source.LoudnessAt(20), source.volume * source.LoudnessAt(40)});
    });
  }

  void OnServer(const std::function<void()>& action) {
    heard.clear();
    server.Do(action);
    bed.Run(0.2);
    // The server only passes sounds on. A clip recorded for it would mean that it played one
    // itself.
    EXPECT_THAT(Names(server), IsEmpty());
  }

  std::vector<std::string> Names(BedPeer& peer) {
    std::vector<std::string> names;
    for (const Heard& sound : heard[&peer]) names.push_back(sound.clip.sound.name);
    return names;
  }

  BedPeer &server = bed.AddPeer("server"), &ann = bed.AddPeer("ann"), &bob = bed.AddPeer("bob");
  std::map<BedPeer*, std::vector<Heard>> heard;
  Ref<OffscreenSoundController> relay;
  Ref<Connection> annsConnection;
  Ref<PlayerSoundsSystem> annsSounds;
};

TEST_F(SoundTest, OthersHearAShotNearAndFar) {
  OnServer([&] { relay->RpcPlayWeaponFire(annsConnection->ClientId(), kRifle, {}); });
  // The relay is given the shooter's client id and leaves that client out.
  EXPECT_THAT(Names(ann), IsEmpty());
  ASSERT_THAT(Names(bob), ElementsAre("Hunting Rifle", "Rifle Far"));
  const Heard &near = heard[&bob][0], &far = heard[&bob][1];
  // The near clip ends at 40 metres, so half of it is left at 20 and nothing at 40. The far clip
  // is the reverse: silent at 20 and faint at 40, where the near one has gone.
  EXPECT_EQ(Vec2(near.at20Metres, near.at40Metres), Vec2(0.5f, 0));
  EXPECT_EQ(Vec2(far.at20Metres, far.at40Metres), Vec2(0, 0.1f));
}

TEST_F(SoundTest, TheKindOfItemDecidesWhatIsHeardAndByWhom) {
  OnServer([&] {
    const int annsId = annsConnection->ClientId();
    // Water has a fire sound in its record, but its type is foodHeal, so nobody may hear it.
    relay->RpcPlayWeaponFire(annsId, kWater, {});
    relay->RpcPlayWeaponFire(annsId, kAxe, {});
    relay->RpcPlayThrowSound(annsId, kAxe, {});
    relay->RpcPlayGrenadeFire(kGrenade, {});
    relay->RpcPlayDoorlock({}, DoorSound::kUnlocking);
    relay->RpcPlayCreature({});
  });
  // The three calls without a client id reach Ann as well. Her own swing and throw don't, and Bob
  // gets no far clip for the axe although its record names one.
  EXPECT_THAT(Names(ann), ElementsAre("Explosion", "Unlock", "Creature"));
  EXPECT_THAT(Names(bob), ElementsAre("Swing", "Throw", "Explosion", "Unlock", "Creature"));

  // 5 stands for no door sound, so the call has to report an error.
  bob.Do([] { AudioManager::_instance->PlayDoorlock({}, 5); });
  ExpectError("No door sound");
}

TEST_F(SoundTest, EverybodyHearsTheSameVariantButOnlyOneAHit) {
  OnServer([&] {
    annsSounds->PlayUseSound(ItemsDatabase::GetItemById(kWater));
    annsSounds->PlayPickupSound(ItemsDatabase::GetItemById(kWater));
    annsSounds->PlayPickupSound(ItemsDatabase::GetItemById(kGrenade));
    // Sent to one connection, so Bob's list ends after the three shared sounds while Ann gets two
    // hit clips more.
    annsSounds->TargetPlayHit.To(*annsConnection, true);
  });
  ASSERT_THAT(Names(ann), ElementsAre("Drink", "Pickup", "Pickup Metal", "hitF", "hitFC"));
  ASSERT_THAT(Names(bob), ElementsAre("Drink", "Pickup", "Pickup Metal"));
  // Equal names aren't enough, since one sound can have several clips. The clips must match too,
  // so the variant can't be picked by each client for itself.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(heard[&ann][i].clip, heard[&bob][i].clip);
}

TEST_F(SoundTest, AStepSoundsOfTheGroundAndNotInTheAir) {
  OnServer([&] { annsSounds->PlayFootstepSound(); });
  bob.Do([&] {
    // annsSounds is the server's object; Bob's copy of the same walker is found by its network id.
    const auto walker = NetworkObject::Find(annsSounds->ObjectId())->Get<PlayerSoundsSystem>();
    walker->PlayFootstepSound();
    walker->GetObject().SetPosition({0, 1.2f, 0});
    walker->PlayFootstepSound();
  });
  bed.Step();
  // Three calls leave Bob with one clip, named after the tag of the ground. The step taken 1.2
  // above it adds nothing.
  EXPECT_THAT(Names(bob), ElementsAre("Metal"));
}

}  // namespace
}  // namespace df
