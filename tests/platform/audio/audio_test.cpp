/*
 * Plays generated tones through a loopback device and judges them by the peak recorded in each
 * ear. The fixture supplies the sound files and a listener, and the tests move the listener or the
 * source, change levels or let sounds run out. A loopback has to be opened first, since a peer
 * without a device plays nothing.
 */
#include "platform/audio/audio.h"

#include "platform/audio/sound_library.h"
#include "platform/audio/wave.h"
#include "support/peer_test.h"

namespace df {
namespace {

// The library and sound names lead to lower-case paths with underscores: this one plays
// sounds/test_sounds/tone_1.wav.
const LibrarySound kTone{"Test Sounds", "Tone"};
const LibrarySound kHum{"Test Sounds", "Hum"};

// Half a second of a sine that repeats every 50 samples, with a peak of 8000.
Wave Tone() {
  Wave wave;
  for (int i = 0; i < wave.rate / 2; ++i) wave.samples.push_back(RoundToInt(8000 * std::sin(i * 2 * kPi / 50)));
  return wave;
}

class AudioTest : public PeerTest {
 protected:
  AudioTest() {
    AddContent("sounds/test_sounds.json",
               R"({"Tone": {}, "Hum": {"loop": true, "bus": "music"}, "Broken": {"variants": 3}})");
    AddContent("sounds/test_sounds/tone_1.wav", Tone().Encode());
    AddContent("sounds/test_sounds/hum_1.wav", Tone().Encode());
    AddContent("sounds/test_sounds/broken_1.wav", Tone().Encode().substr(0, 100));
    ears.Add<AudioListener>();
  }

  /// The peak in each ear over the next moment, once changes have settled.
  Vec2 Hear() {
    // The step passes on what the test has just changed, and the first recording is thrown away
    // because it may still hold the change itself. Each call therefore uses up 0.1 seconds of
    // sound.
    bed.Step();
    Audio::Record(0.05f);
    Vec2 peak;
    for (const Vec2& frame : Audio::Record(0.05f)) peak = glm::max(peak, glm::abs(frame));
    return peak;
  }

  Object& ears = Object::Create("Ears");
};

TEST_F(AudioTest, ASoundFadesWithDistanceAndComesBack) {
  Audio::OpenLoopback();
  // The level falls in a straight line to nothing at 25: 0.8 at distance 5, 0.4 at 15, and silence
  // at 35.
  SoundLibrary::PlayAt(kHum, {0, 0, 5})->rolloff = {{{0, 1}, {25, 0}}};
  const float near = Hear().x;
  ears.SetPosition({0, 0, -10});
  EXPECT_NEAR(Hear().x, near / 2, near / 50);
  ears.SetPosition({0, 0, -30});
  EXPECT_LT(Hear().x, 1e-4f);
  ears.SetPosition({});
  EXPECT_NEAR(Hear().x, near, near / 50);
  // Without this, complete silence would pass the checks above.
  EXPECT_GT(near, 0.05f);
}

TEST_F(AudioTest, ASoundOnTheRightIsHeardOnTheRight) {
  Audio::OpenLoopback();
  Object& walker = Object::Create("Walker");
  SoundLibrary::PlayFollowing(kHum, walker);
  walker.SetPosition({5, 0, 0});
  const Vec2 facingNorth = Hear();
  EXPECT_GT(facingNorth.y, 3 * facingNorth.x);
  ears.SetEuler({0, 180, 0});
  const Vec2 facingSouth = Hear();
  EXPECT_GT(facingSouth.x, 3 * facingSouth.y);
}

TEST_F(AudioTest, EachPeerHasItsOwnDeviceAndBuses) {
  Audio::OpenLoopback();
  SoundLibrary::Play(kHum);
  const float full = Hear().x;
  bed.AddPeer("other").Do([&] {
    Audio::OpenLoopback();
    EXPECT_LT(Hear().x, 1e-4f);
  });
  // The hum plays on the music bus, so muting the other bus must not touch it, while -6.02 dB
  // halves it.
  Audio::SetBusLevel(AudioBus::sounds, -80);
  Audio::SetBusLevel(AudioBus::music, -6.02f);
  EXPECT_NEAR(Hear().x, full / 2, full / 50);
}

TEST_F(AudioTest, AnEndedSoundGivesItsSourceBackAsNew) {
  Audio::OpenLoopback();
  const Ref<AudioSource> first = SoundLibrary::Play(kTone);
  first->volume = 0.1f;
  // Eight listens take 0.8 seconds, longer than the tone lasts.
  for (int i = 0; i < 8; ++i) Hear();
  EXPECT_FALSE(first.SameUse());
  EXPECT_EQ(SoundLibrary::Play(kTone), first);
  EXPECT_EQ(first->volume, 1);
}

TEST_F(AudioTest, StreamedSamplesPlayAndEnd) {
  Audio::OpenLoopback();
  AudioSource& mouth = ears.Add<AudioSource>();
  const Wave speech = Tone();
  // The packets queue up as 6000 samples, which must have run out 0.25 seconds in, when the third
  // listen starts to measure.
  for (int packet = 0; packet < 3; ++packet) mouth.Stream(std::span(speech.samples).first(2000), speech.rate);
  EXPECT_GT(Hear().x, 0.05f);
  Hear();
  EXPECT_LT(Hear().x, 1e-4f);
  EXPECT_FALSE(mouth.IsPlaying());
}

TEST_F(AudioTest, ADamagedFileIsOneErrorAndIsNotEvenReadWithoutADevice) {
  // Three clips come back though only the first has a file: looking clips up does not read them.
  const auto clips = FromJson<std::vector<SoundClip>>("Test Sounds/Broken", "clips");
  EXPECT_EQ(clips.size(), 3u);
  EXPECT_THROW(FromJson<LibrarySound>("Test Sounds/Absent", "sound"), DataError);
  AudioSource& source = ears.Add<AudioSource>();
  source.PlayOneShot(clips[0]);
  bed.Step();
  EXPECT_THAT(bed.TakeErrors(), testing::IsEmpty());

  Audio::OpenLoopback();
  source.PlayOneShot(clips[0]);
  source.PlayOneShot(clips[0]);
  EXPECT_LT(Hear().x, 1e-4f);
  ExpectError("sounds/test_sounds/broken_1.wav");
}

}  // namespace
}  // namespace df
