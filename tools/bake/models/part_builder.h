#pragma once

#include "bake/models/figure.h"
#include "bake/models/shapes.h"
#include "bake/models/sources.h"

namespace df::Modelling {

/// Turns the parts of a source into the nodes and faces of a figure.
class PartBuilder {
 public:
  PartBuilder(Figure& figure, Sources& sources) : figure(figure), sources(sources) {}

  /// Adds the file's skeleton and parts. With `drawProps` off, its props add their nodes but no faces.
  /// Returns the scope that holds the model's parameters.
  Scope AddModel(const ModelName& name, bool drawProps);

 private:
  /// What a part hands down to the parts within it.
  struct Context {
    Scope scope;
    std::string file;
    Mat4 matrix{1};
    /// Where this copy of a repeated part goes, inside any mirroring.
    Mat4 copy{1};
    int node = 0;
    int depth = 0;
    bool mirrored = false;
    bool muted = false;

    Json color = "grey";
    int sides = 8;
    float vary = 0, rough = 0, snow = 0;
    bool glow = false, hidden = false;
    /// The name of the collision node that shapes also go to, if any.
    std::string collider;
    std::vector<int> bones;
    float blend = 0.04f;
  };

  void AddList(std::span<const Json> parts, const Context& context);
  void AddCopies(const Json& part, const Context& context);
  void AddMirrored(const Json& part, const Context& context, std::string_view axes);
  void AddPart(const Json& part, Context context);
  void Inherit(const Fields& part, Context& context);
  void AddNode(const std::string& name, Context& context);
  void Use(const std::string& reference, const Json* arguments, Context context);
  void Enter(const Json& source, const Json& arguments, Context& context);
  void AddShape(const Shape& shape, const Fields& part, const Context& context);
  void FillOpenings(const Fields& part, const Context& context);
  void AddFaces(Polygons polygons, const Context& context);
  void AddFace(const Polygon& polygon, const Context& context);
  void AddCollision(Polygons polygons, const std::string& collider, const Context& context);
  void AddBoxAround(std::size_t firstFace, const std::string& collider, const Context& context);

  Figure& figure;
  Sources& sources;
};

}  // namespace df::Modelling
