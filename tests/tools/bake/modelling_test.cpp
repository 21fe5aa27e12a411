/*
 * Builds models from short JSON recipes and measures what comes out: volume, error text, encoded
 * bytes, icon pixels and what the game's decoder reads back. Build writes the recipe to a
 * temporary folder and runs BuildModel on it; BuildPart wraps bare parts in a recipe and keeps
 * only the figure. Tests of the file format pass that figure through EncodeGlb and Model::Decode,
 * so writer and reader are checked against each other.
 */
#include <gmock/gmock.h>

#include "bake/models/built_model.h"
#include "bake/models/glb_writer.h"
#include "bake/pictures/icon.h"
#include "platform/core/content.h"
#include "platform/model/model.h"
#include "testbed/temp_folder.h"

namespace df::Modelling {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::ThrowsMessage;

MATCHER_P(IsAt, point, "") { return Distance(arg, point) < 0.002f; }

/// Builds one file of its own, which may use the game's.
class ModellingTest : public testing::Test {
 protected:
  BuiltModel Build(std::string_view source) const {
    // Each call overwrites the same file, which is why faults are expected to name
    // models/thing.json and why a recipe that uses "thing" uses itself.
    folder.Write("models/thing.json", source);
    JobFiles files({Content::DataFolder(), folder.Path()});
    return BuildModel({.file = "thing"}, files);
  }

  Figure BuildPart(std::string_view part) const { return Build(fmt::format(R"({{"parts": [{}]}})", part)).figure; }

  TempFolder folder;
};

// Adds up the signed volumes of the tetrahedra between the origin and each triangle. For a closed
// figure facing outward this is its true volume wherever it stands; a face turned inward
// subtracts, and a gap makes the sum wrong in general.
float Volume(const Figure& figure) {
  float volume = 0;
  for (const Face& face : figure.faces) {
    for (const auto& [a, b, c] : face.Triangles()) {
      volume += Dot(face.corners[a].position, Cross(face.corners[b].position, face.corners[c].position)) / 6;
    }
  }
  return volume;
}

TEST_F(ModellingTest, ShapesAreClosedAndFaceOutward) {
  // The box is 1 x 2 x 3 = 6, doubled by its mirror image. The L covers three unit squares and
  // must give 3 with its outline listed in either direction. A four-sided lathe of radius 1 has a
  // base of area 2, so at height 3 it holds 2 * 3 / 3 = 2.
  const std::pair<const char*, float> cases[] = {
      {R"({"box": [1, "1 + 2 * 0.5", "2 > 1 ? 3 : 0"], "at": [4, 0, 0], "mirror": "x"})", 12},
      {R"({"extrude": [[0, 0], [2, 0], [2, 1], [1, 1], [1, 2], [0, 2]], "depth": 1})", 3},
      {R"({"extrude": [[0, 2], [1, 2], [1, 1], [2, 1], [2, 0], [0, 0]], "depth": 1, "axis": "y"})", 3},
      {R"({"lathe": [[0, 3], [1, 0]], "sides": 4, "axis": "z"})", 2},
      {R"({"cylinder": [2, 1], "bore": 1, "sides": 4})", 6},
      {R"({"beam": [[0, 0, 0], [3, 4, 0]], "size": 1, "repeat": 2, "step": [0, 0, 2]})", 10},
      {R"({"wall": [[0, 1], [4, 1]], "height": 3, "thickness": 1, "boards": 0.3,
           "openings": [{"door": 1, "size": [1, 2], "use": "none"}, {"window": 3, "size": 1, "use": "none"}]})",
       9},
  };
  // The square ring has 8 - 2 = 6 of area at height 1. Each beam is 5 long, and there are two. The
  // wall is 4 x 3 = 12 less a door of 2 and a window of 1, and its boards must not change that.
  for (const auto& [part, volume] : cases) EXPECT_NEAR(Volume(BuildPart(part)), volume, 0.01f) << part;
}

TEST_F(ModellingTest, AFaultNamesTheFileAndThePlace) {
  // A case may hold several parts, as the first does; the message counts them from 1.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"box": 1}, {"box": 1, "colour": "red"})", R"(part 2: "colour")"},
      {R"({"box": 1, "color": "mauve"})", "mauve"},
      {R"({"box": ["width / 2", 1, 1]})", "width"},
      {R"({"use": "parts/furniture:throne"})", "parts/furniture:throne"},
      {R"({"use": "nowhere"})", "models/nowhere.json"},
      {R"({"use": "thing"})", "uses itself"},
      {R"({"box": 1, "bone": "Tail"})", "Tail"},
      {R"({"lathe": [[1, 0]]})", "2 rows"},
  };
  for (const auto& [part, mention] : cases) {
    const auto build = [this, part = part] { BuildPart(part); };
    EXPECT_THAT(build, ThrowsMessage<DataError>(AllOf(HasSubstr("models/thing.json"), HasSubstr(mention))));
  }
}

TEST_F(ModellingTest, ComesOutTheSameEachTime) {
  const auto source = R"({"parts": [{"use": "trees/spruce"}, {"use": "characters/skins:soldier"}]})";
  const BuiltModel first = Build(source), second = Build(source);
  // Compared inside EXPECT_TRUE so that a mismatch doesn't print the whole encoded file.
  EXPECT_TRUE(EncodeGlb(first.figure) == EncodeGlb(second.figure));
  EXPECT_TRUE(DrawIcon(first).ToPng() == DrawIcon(second).ToPng());
}

TEST_F(ModellingTest, TheGameLoadsWhatWasWritten) {
  const BuiltModel built = Build(R"({
    "parts": [{"node": "Lid", "at": [1, 2, 3], "turn": [0, 90, 0], "parts": [{"box": 1, "at": [0, 0, 2], "collide": "Wood"}]}],
    "clips": {"Open": {"keys": [[2, {"Lid": [0, 45, 0]}]], "events": [[0.5, "Creak", 3]]}}})");
  const Model model = Model::Decode(EncodeGlb(built.figure), "thing");
  // The quarter turn about y carries the box's offset of 2 from z to x, so its centre is (1 + 2,
  // 2, 3).
  EXPECT_THAT(model.whole->bounds.Center(), IsAt(Vec3(3, 2, 3)));
  // The collision shape hangs under the lid, so it moves when the lid does.
  EXPECT_EQ(model.nodes.at(model.FindNode("Collision_Wood")).parent, model.FindNode("Lid"));
  const df::Clip& clip = model.clips.at(0);
  EXPECT_EQ(clip.length, 2);
  EXPECT_EQ(clip.events.at(0).name, "Creak");
  // The key's turn comes on top of the node's own: 90 + 45 = 135. The clip is as long as its last
  // key, 2.
  EXPECT_NEAR(ToEuler(clip.tracks.at(0).rotation.Sample(2)).y, 135, 0.01f);
}

TEST_F(ModellingTest, CoarserLevelsKeepTheBodysShapeColoursAndBones) {
  const BuiltModel built = Build(R"({
    "skeleton": "characters/parts/skeleton",
    "levels": [{"share": 0.5, "distance": 12}, {"share": 0.25, "distance": 30}],
    "parts": [{"use": "characters/parts/human"}]})");
  const Figure& figure = built.figure;
  const Model model = Model::Decode(EncodeGlb(figure), "thing");
  const Model::Node& body = model.nodes.at(model.FindNode("Body"));
  ASSERT_EQ(body.levels.size(), 2u);
  EXPECT_EQ(model.whole->TriangleCount(), body.mesh->TriangleCount()) << "a level is never drawn beside the body";
  EXPECT_EQ(std::ranges::count_if(model.nodes, &Model::Node::IsDrawn), 1);

  const float volume = Volume(figure);
  for (int i = 0; i < 2; ++i) {
    const Model::Level& level = body.levels[i];
    const float share = i == 0 ? 0.5f : 0.25f;
    EXPECT_EQ(level.distance, i == 0 ? 12 : 30);
    // Each level may exceed its share of the body's triangles by a tenth.
    EXPECT_LE(level.mesh->TriangleCount(), body.mesh->TriangleCount() * share * 1.1f);
    EXPECT_EQ(level.mesh->influences.size(), level.mesh->vertices.size());
    EXPECT_LT(Distance(level.mesh->bounds.min, body.mesh->bounds.min), 0.01f);
    EXPECT_LT(Distance(level.mesh->bounds.max, body.mesh->bounds.max), 0.01f);

    // Closed and facing out as before, every face coloured as one of the body's, and every corner one of the body's
    // with its bones, so the skin bends the same.
    Figure coarse = figure;
    // Volume reads only a figure's own faces, so a copy of the figure takes on the level's faces
    // in their place.
    coarse.faces = figure.levels[i].faces;
    EXPECT_NEAR(Volume(coarse), volume, volume * (i == 0 ? 0.05f : 0.15f)) << "level " << i;
    // Positions and weights are compared exactly: a corner that was moved or blended while
    // thinning would fail.
    const auto same = [](const Corner& a, const Corner& b) {
      return a.position == b.position && a.influences[0].node == b.influences[0].node &&
             a.influences[0].weight == b.influences[0].weight && a.influences[1].node == b.influences[1].node;
    };
    for (const Face& face : coarse.faces) {
      ASSERT_TRUE(std::ranges::any_of(figure.faces, [&](const Face& own) { return own.color == face.color; }));
      for (const Corner& corner : face.corners) {
        ASSERT_TRUE(std::ranges::any_of(figure.faces, [&](const Face& own) {
          return std::ranges::any_of(own.corners, [&](const Corner& other) { return same(corner, other); });
        }));
      }
    }
  }
  // A level takes over at its distance exactly, 12 here, and the last one holds for everything
  // farther away.
  EXPECT_EQ(body.MeshAt(11.9f), body.mesh);
  EXPECT_EQ(body.MeshAt(12), body.levels[0].mesh);
  EXPECT_EQ(body.MeshAt(1000), body.levels[1].mesh);
}

TEST_F(ModellingTest, LevelsMustBeCoarserAndFartherInTurn) {
  // The first list has a share above 1, the second comes nearer after 10, and the third has an
  // unknown key.
  for (const char* levels :
       {R"([{"share": 1.5, "distance": 10}])", R"([{"share": 0.5, "distance": 10}, {"share": 0.2, "distance": 5}])",
        R"([{"share": 0.5, "distance": 10, "far": 1}])"}) {
    const auto build = [&] { Build(fmt::format(R"({{"levels": {}, "parts": [{{"box": 1}}]}})", levels)); };
    EXPECT_THAT(build, ThrowsMessage<DataError>(AllOf(HasSubstr("models/thing.json"), HasSubstr("levels")))) << levels;
  }
}

TEST_F(ModellingTest, FeetStayPlantedAndHandsKeepHoldBetweenKeys) {
  // The left hand's target is given in the axe's Foregrip, so it has to follow as the right hand
  // lowers and turns the axe.
  const Figure figure = Build(R"({
    "skeleton": "characters/parts/skeleton",
    "props": [{"use": "weapons/axe", "in": "Grip_R"}],
    "clips": {"Chop": {
      "pose": {"use": "stand", "Grip_R": {"reach": [0, 1.1, 0.3]}, "Grip_L": {"reach": [0, 0, 0], "in": "Foregrip"}},
      "keys": [[1, {"Hips": {"move": [0, -0.3, 0]}, "Grip_R": {"move": [0, -0.2, 0], "turn": [30, 0, 0]}}]]}}})")
                            .figure;
  // The axe is only a prop to reach for; its faces must not end up in the figure.
  EXPECT_TRUE(figure.faces.empty());
  // Checks every sample, not just the keys. The hips sink by 0.3 while the ankles stay, so the
  // knees have to bend, and forward.
  for (const Pose& pose : figure.clips.at(0).samples) {
    const auto place = [&](const char* node) { return figure.Locate(pose, figure.NodeNamed(node)).position; };
    EXPECT_THAT(place("Ankle_L"), IsAt(Vec3(-0.125f, 0.09f, 0)));
    EXPECT_THAT(place("Grip_L"), IsAt(place("Foregrip")));
    EXPECT_GT(place("LowerLeg_R").z, 0);
  }
}

TEST_F(ModellingTest, AnIconFillsItsCellsAndLeavesTheRestClear) {
  const Picture icon = DrawIcon(
      Build(R"({"icon": {"cells": [3, 1], "view": [0, 0, 0]}, "parts": [{"box": [9, 1, 1], "at": [5, 5, 5]}]})"));
  // Each cell is 128 pixels wide and high.
  ASSERT_EQ(icon.size, IVec2(384, 128));
  // The box is centred in the icon although it stands at (5, 5, 5). It fills the width but for a
  // thin margin, so pixels 10 and 373, equally far from the two ends, are solid and pixel 2 is
  // clear. Nine times as wide as high, it is at most 43 pixels tall around row 64, which leaves
  // row 20 empty.
  EXPECT_NEAR(icon.At(10, 64).a, 1, 0.01f);
  EXPECT_NEAR(icon.At(373, 64).a, 1, 0.01f);
  EXPECT_EQ(icon.At(2, 64).a, 0);
  EXPECT_EQ(icon.At(192, 20).a, 0);
}

}  // namespace
}  // namespace df::Modelling
