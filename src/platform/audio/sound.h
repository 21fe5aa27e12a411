#pragma once

#include <string>
#include <vector>

#include "platform/core/data_codec.h"

// The catalogue of sounds is one file for each database, "sounds/<database>.json" (see docs/content.md). Every peer
// knows it; only a peer with a sound device ever loads the samples.

namespace df {

enum class AudioBus { sounds, music, voice };

/// A sound of the library by database and name, which stands for all its variants. Data writes it as "FX/Bubble Pop",
/// and it must be in the catalogue.
struct LibrarySound {
  std::string database;
  std::string name;

  explicit operator bool() const { return !name.empty(); }
  bool operator==(const LibrarySound&) const = default;
};

/// One variant of a sound. Data writes it as "Steps/Wood#2", or "Steps/Wood" for the first; where a list of clips is
/// expected, "Steps/Wood" stands for all of them.
struct SoundClip {
  LibrarySound sound;
  int variant = 1;

  explicit operator bool() const { return static_cast<bool>(sound); }
  bool operator==(const SoundClip&) const = default;

  /// "sounds/steps/wood_2.wav".
  std::string File() const;
};

/// What the catalogue says about a sound.
struct SoundInfo {
  /// Null when there is no such sound.
  static const SoundInfo* Find(const LibrarySound& sound);
  static SoundInfo Read(const DataReader& entry);

  int variants = 1;
  float pitchSpread = 0;  ///< the library plays it at a pitch this far from 1 at most
  bool loop = false;
  AudioBus bus = AudioBus::sounds;
};

DECLARE_DATA_CODEC(LibrarySound);

template <>
struct DataCodec<SoundClip> {
  static void Read(const DataReader& reader, SoundClip& to);
};

template <>
struct DataCodec<std::vector<SoundClip>> {
  static void Read(const DataReader& reader, std::vector<SoundClip>& to);
};

/// A list, or a single sound.
template <>
struct DataCodec<std::vector<LibrarySound>> {
  static void Read(const DataReader& reader, std::vector<LibrarySound>& to);
};

}  // namespace df
