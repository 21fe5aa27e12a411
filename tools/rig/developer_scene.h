#pragma once

namespace df {

/// Loads the developers' scene on the current peer, and begins to bake its navigation mesh.
void OpenDeveloperScene();

}  // namespace df
