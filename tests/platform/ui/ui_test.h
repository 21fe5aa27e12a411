/*
 * Puts a canvas built from JSON before a simulated screen; Show has to run first, since Named and
 * The search the tree it leaves in root.
 */
#pragma once

#include "driver/screen_driver.h"
#include "platform/scene/template.h"
#include "support/peer_test.h"

namespace df {

class UiTest : public PeerTest {
 protected:
  /// Shows a canvas with these children.
  void Show(std::string_view children, std::string_view components = "") {
    // A non-empty `components` has to begin with a comma, because it is spliced in straight after
    // the Canvas entry.
    AddContent("templates/test.json",
               fmt::format(R"({{"rect": "fill", "components": {{"Canvas": {{}}{}}}, "children": [{}]}})", components,
                           children));
    root = Template("test").Instantiate();
    bed.Step();
  }

  Object& Named(std::string_view name) const { return *root->FindInTree(name); }

  template <class T>
  T& The(std::string_view name) const {
    return *Named(name).GetInTree<T>();
  }

  ScreenDriver screen{bed, peer};
  Ref<Object> root;
};

}  // namespace df
