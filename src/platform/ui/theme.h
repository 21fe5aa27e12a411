#pragma once

#include <map>
#include <string>

#include "platform/core/data_asset.h"

namespace df {

/// The look that all screens share, from "interface/theme.json".
struct Theme : DataAsset {
  static const Theme& Get();
  static void Describe(Type<Theme>& type);

  /// "#rrggbb", "#rrggbbaa", the name of a theme colour, or a name with a percentage of its opacity ("accent/40").
  static std::optional<Color> ParseColor(std::string_view text);

  std::map<std::string, Color> colors;
  std::map<std::string, Json> textStyles;  ///< fields of a `Label`
  std::vector<std::string> fonts;          ///< files, tried in this order for each character
  std::vector<std::string> boldFonts;
  std::string iconFont;
  std::string iconNames;  ///< the style sheet that names the icon font's characters
};

/// A colour that data may also write as `Theme::ParseColor` reads it.
struct UiColor : Color {
  UiColor(Color color = {}) : Color(color) {}
};

template <>
struct DataCodec<UiColor> {
  static void Read(const DataReader& reader, UiColor& to);
};

}  // namespace df
