#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/content.h"
#include "testbed/temp_folder.h"
#include "testbed/test_bed.h"

namespace df {

/// A test with a bed for peers and a place for its own data files. An error that is logged and not taken fails it.
class BedTest : public testing::Test {
 protected:
  void TearDown() override { EXPECT_THAT(bed.TakeErrors(), testing::IsEmpty()); }

  /// Adds a content file, such as "templates/bell.json".
  void AddContent(const std::string& name, std::string_view text) const { fixtures.Write(name, text); }

  /// Expects exactly one error since the last look, with `fragment` in it.
  void ExpectError(const std::string& fragment) {
    EXPECT_THAT(bed.TakeErrors(), testing::ElementsAre(testing::HasSubstr(fragment)));
  }

  TempFolder fixtures;
  Content::Overlay overlay{fixtures.Path()};
  TestBed bed;
};

/// The same with one peer, which is current throughout.
class PeerTest : public BedTest {
 protected:
  BedPeer& peer = bed.AddPeer("peer");
  Peer::Scope scope = peer.Enter();
};

}  // namespace df
