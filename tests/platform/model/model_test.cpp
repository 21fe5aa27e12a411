/*
 * Decodes a hand-made glTF triangle and checks how it arrives in game space, how damaged variants
 * are reported, and how long loaded copies live. One JSON text and one number table feed the
 * tests, with the text altered where a fault is wanted. Tests that load by name first add the
 * bytes as content.
 */
#include "platform/model/model.h"

#include "support/peer_test.h"

namespace df {
namespace {

/// A triangle at glTF's +X that faces +Z, a collision copy of it, and a clip that turns it a quarter about +Y.
constexpr const char* kTriangle = R"({
  "asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}],
  "nodes": [{"name": "Root", "translation": [2, 0, 0], "children": [1, 2]},
            {"name": "Blade", "mesh": 0}, {"name": "Collision_Metal", "mesh": 0}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "animations": [{"name": "turn", "extras": {"loop": true, "events": [{"time": 0.5, "name": "Hit", "argument": 3}]},
                  "channels": [{"sampler": 0, "target": {"node": 1, "path": "rotation"}}],
                  "samplers": [{"input": 1, "output": 2}]}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                {"bufferView": 0, "byteOffset": 36, "componentType": 5126, "count": 2, "type": "SCALAR"},
                {"bufferView": 0, "byteOffset": 44, "componentType": 5126, "count": 2, "type": "VEC4"}],
  "bufferViews": [{"buffer": 0, "byteLength": 76}], "buffers": [{"byteLength": 76}]})";
// Three corners fill bytes 0 to 35, the key times 0 and 2 follow at 36, and two rotations at 44:
// none, then a quarter turn about +Y. The offsets in the JSON depend on this order.
constexpr std::array<float, 19> kNumbers{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 0.70710678f, 0, 0.70710678f};

std::string Glb(std::string json) {
  const auto word = [](std::size_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
  // Fills the chunk up to a multiple of four with spaces, which JSON ignores: 5 characters become
  // 8.
  json.resize((json.size() + 3) / 4 * 4, ' ');
  const std::string binary(reinterpret_cast<const char*>(kNumbers.data()), sizeof kNumbers);
  const std::string chunks = word(json.size()) + "JSON" + json + word(binary.size()) + std::string("BIN\0", 4) + binary;
  return "glTF" + word(2) + word(12 + chunks.size()) + chunks;
}

// Changes the first occurrence only. `from` must be in the text, or replace throws.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  return text.replace(text.find(from), from.size(), to);
}

using ModelTest = PeerTest;

TEST_F(ModelTest, MirrorsGltfIntoGameSpace) {
  const Model model = Model::Decode(Glb(kTriangle), "blade");
  EXPECT_EQ(model.nodes[2].CollisionTag(), "Metal");

  const Mesh& whole = *model.whole;
  // One triangle, not two: the collision copy stays out of the drawn mesh.
  ASSERT_EQ(whole.TriangleCount(), 1u);
  // Root shifts the triangle to x from 2 to 3, and mirroring X makes that -3 to -2.
  EXPECT_EQ(whole.bounds.min, Vec3(-3, 0, 0));
  const auto corner = [&](int index) { return whole.vertices[whole.indices[index]].position; };
  // Mirroring alone would turn the face round, so the order of the corners has to be swapped as
  // well.
  EXPECT_EQ(Cross(corner(1) - corner(0), corner(2) - corner(0)), kForward);

  const Clip& clip = *model.FindClip("turn");
  EXPECT_TRUE(clip.loop);
  EXPECT_EQ(clip.length, 2);
  EXPECT_EQ(clip.events.at(0).argument, Argument(3));
  EXPECT_EQ(clip.tracks.at(0).node, "Blade");
  // Halfway through the quarter turn is 45 degrees, which mirroring makes -45, read as 315.
  EXPECT_NEAR(ToEuler(clip.tracks[0].rotation.Sample(1)).y, 315, 0.01f);
}

TEST_F(ModelTest, ADamagedFileGivesAnErrorThatNamesIt) {
  // In turn: no glTF at all, a file cut short, an accessor that runs past the 76 bytes, a node
  // that is its own child, and a mesh index with no mesh.
  for (const std::string& bytes :
       {std::string("rubbish"), Glb(kTriangle).substr(0, 200),
        Glb(Replaced(kTriangle, R"("count": 3)", R"("count": 300)")), Glb(Replaced(kTriangle, "[1, 2]", "[1, 0]")),
        Glb(Replaced(kTriangle, R"("mesh": 0)", R"("mesh": 7)"))}) {
    AddContent("models/bad.glb", bytes);
    EXPECT_THAT([] { Model::Load("bad"); }, testing::ThrowsMessage<DataError>(testing::HasSubstr("models/bad.glb")));
  }
  AddContent("bad.png", "rubbish");
  EXPECT_THAT([] { Image::Load("bad.png"); }, testing::ThrowsMessage<DataError>(testing::HasSubstr("bad.png")));
  EXPECT_THROW(FromJson<ModelRef>("absent", "test"), DataError);
}

TEST_F(ModelTest, DataMayNamePicturesThatAServerHasNotBaked) {
  EXPECT_TRUE(FromJson<ImageRef>("badges/axe", "test"));
  // Once the folder holds a picture, the name that was accepted above becomes an error.
  AddContent("badges/saw.png", Image(1, 1).EncodePng());
  EXPECT_EQ(FromJson<ImageRef>("badges/saw", "test")->width, 1);
  EXPECT_THROW(FromJson<ImageRef>("badges/axe", "test"), DataError);
}

TEST_F(ModelTest, ReferencesShareOneCopyUntilTheLastLetsGo) {
  AddContent("models/blade.glb", Glb(kTriangle));
  ModelRef first("blade");
  // Watches the model without keeping it alive.
  std::weak_ptr<const Model> copy;
  {
    // Ends with the block, because the finished load holds a share that would outlast the release
    // below.
    const auto loading = first.LoadInBackground();
    ASSERT_TRUE(bed.RunUntil([&] { return loading.Done(); }));
    copy = loading.Value();
    EXPECT_EQ(first.Share(), loading.Value());
  }
  EXPECT_FALSE(copy.expired());
  first.Release();
  EXPECT_TRUE(copy.expired());
}

}  // namespace
}  // namespace df
