#pragma once

#include <string>

#include "platform/model/image.h"

namespace df {

/// Writes a line of ASCII on a dark band along the picture's bottom edge.
void WriteCaption(Image& picture, std::string text);

}  // namespace df
