#pragma once

#include "bake/job_files.h"

namespace df::Modelling {

struct PreviewOptions {
  /// Names of models; one that ends in "/" stands for all below that folder.
  std::vector<std::string> models;
  /// A row of moments for each clip whose name contains one of these.
  std::vector<std::string> clips;
  /// The camera's pitch and yaw, in place of the usual views.
  std::vector<float> view;
  /// A camera with perspective: x, y, z, pitch and yaw.
  std::vector<float> eye;
  /// Only the faces between two heights.
  std::vector<float> slice;
  bool collision = false;
  bool icons = false;
  int width = 1600;
  int moments = 0;  ///< shown of each clip; 0 for as many as suit the view
  int level = 0;    ///< of detail: 1 or more shows that coarser form of the body in its place
};

struct Preview {
  std::string png;
  /// A line on each model: its triangles, size and clips.
  std::string facts;
};

/// A contact sheet, straight from the sources: one model from four sides, many side by side, or strips of clips.
Preview DrawPreview(const BakeFolders& folders, const PreviewOptions& options);

}  // namespace df::Modelling
