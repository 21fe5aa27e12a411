/*
 * Provides the shared look and reads colours written in data, either as hex digits or as a name
 * from that look.
 */
#include "platform/ui/theme.h"

#include "platform/core/strings.h"

namespace df {

const Theme& Theme::Get() { return DataAsset::Load<Theme>("interface/theme"); }

void Theme::Describe(Type<Theme>& type) {
  type.Field("colors", &Theme::colors);
  type.Field("textStyles", &Theme::textStyles);
  type.Field("fonts", &Theme::fonts);
  type.Field("boldFonts", &Theme::boldFonts);
  type.Field("iconFont", &Theme::iconFont);
  type.Field("iconNames", &Theme::iconNames);
}

// The percentage scales the colour's own opacity: at "/40" an alpha of 0.5 becomes 0.2. An unknown
// name or unreadable percentage gives nullopt.
std::optional<Color> Theme::ParseColor(std::string_view text) {
  if (text.starts_with('#')) return Color::FromHex(text);
  const std::size_t slash = text.find('/');
  const auto named = Get().colors.find(std::string(text.substr(0, slash)));
  const std::optional<float> percent = slash == text.npos ? 100 : ParseFloat(text.substr(slash + 1));
  if (named == Get().colors.end() || !percent) return std::nullopt;
  return named->second.WithAlpha(named->second.a * *percent / 100);
}

void DataCodec<UiColor>::Read(const DataReader& reader, UiColor& to) {
  const std::optional<Color> color =
      reader.Value().IsString() ? Theme::ParseColor(reader.String()) : reader.As<Color>();
  // The next line dereferences the colour, so this relies on Fail not returning.
  if (!color) reader.Fail("no such colour");
  to = *color;
}

}  // namespace df
