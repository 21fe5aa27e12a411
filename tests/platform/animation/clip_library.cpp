/*
 * Builds a small binary glTF file in memory from a list of clips. Key times and heights gather in
 * one float buffer while the JSON grows beside it, each accessor noting the byte offset where its
 * numbers start. Both parts are then framed as chunks behind a header.
 */
#include "clip_library.h"

#include <fmt/format.h>

namespace df {
namespace {

// Takes the first four bytes in memory, which are the low 32 bits on a little-endian machine.
std::string Word(std::size_t value) { return {reinterpret_cast<const char*>(&value), 4}; }

}  // namespace

std::string ClipLibrary(const std::vector<TestClip>& clips) {
  // Accessor 0 reads these two key times, and clips that last one second share it.
  std::vector<float> numbers{0, 1};
  Json file = Json::Parse(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": []}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 2, "type": "SCALAR"}]})");
  // `accessors` is the index of the last accessor pushed, so it must rise with each push: a first
  // clip of 2 seconds gets times 1 and heights 2.
  int nodes = 0, accessors = 0;
  for (const TestClip& clip : clips) {
    int times = 0;
    if (clip.seconds != 1) {
      file["accessors"].Push(Json::Parse(
          fmt::format(R"({{"bufferView": 0, "byteOffset": {}, "componentType": 5126, "count": 2, "type": "SCALAR"}})",
                      numbers.size() * 4)));
      numbers.insert(numbers.end(), {0, clip.seconds});
      times = ++accessors;
    }
    file["accessors"].Push(Json::Parse(
        fmt::format(R"({{"bufferView": 0, "byteOffset": {}, "componentType": 5126, "count": 2, "type": "VEC3"}})",
                    numbers.size() * 4)));
    numbers.insert(numbers.end(), {0, clip.fromHeight, 0, 0, clip.toHeight, 0});
    Json animation =
        Json::Parse(fmt::format(R"({{"name": "{}", "samplers": [{{"input": {}, "output": {}}}], "extras": {}}})",
                                clip.name, times, ++accessors, clip.extras));
    for (const std::string& node : clip.nodes) {
      file["nodes"].Push(Json::Members{{"name", node}});
      file["scenes"].AsArray()[0]["nodes"].Push(nodes);
      animation["channels"].Push(
          Json::Parse(fmt::format(R"({{"sampler": 0, "target": {{"node": {}, "path": "translation"}}}})", nodes++)));
    }
    file["animations"].Push(animation);
  }
  const std::string binary(reinterpret_cast<const char*>(numbers.data()), numbers.size() * sizeof(float));
  file["buffers"].Push(Json::Members{{"byteLength", binary.size()}});
  file["bufferViews"].Push(Json::Members{{"buffer", 0}, {"byteLength", binary.size()}});
  std::string text = file.Dump();
  // A chunk has to end on a multiple of four: 5 characters gain 3 spaces, 8 gain none.
  text.append(3 - (text.size() + 3) % 4, ' ');
  const std::string chunks = Word(text.size()) + "JSON" + text + Word(binary.size()) + std::string("BIN\0", 4) + binary;
  return "glTF" + Word(2) + Word(chunks.size() + 12) + chunks;
}

}  // namespace df
