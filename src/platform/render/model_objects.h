#pragma once

#include "platform/model/model.h"
#include "platform/scene/object.h"

namespace df {

/// Makes an object below `parent` for each node of the model, on the parent's layer, with a renderer for each mesh
/// that is drawn. In scenes and templates the key `"model": "<name>"` does this.
void AddModelObjects(Object& parent, const ModelRef& model);

}  // namespace df
