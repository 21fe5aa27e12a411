/*
 * Reads model files and the palette, turns colour expressions into linear colours, and lists the
 * models that the files make. Parsed keeps each file in a map whose references stay valid as it
 * grows, so callers may hold on to them. It fills that map without a lock, so threads must not
 * share one Sources.
 */
#include "bake/models/sources.h"

#include <glm/gtc/color_space.hpp>

#include "platform/core/color.h"
#include "platform/core/strings.h"

namespace df::Modelling {

const Json& Sources::Parsed(const std::string& path) {
  const auto found = parsed.find(path);
  return found != parsed.end() ? found->second : parsed.emplace(path, files.ReadJson(path)).first->second;
}

const Json& Sources::File(const std::string& name) { return Parsed("models/" + name + ".json"); }

Vec4 Sources::ColorOf(const Json& value, const Scope& scope) {
  const std::string text = value.IsArray() ? "" : value.AsString();
  std::vector<std::string> factors = Split(text, '*');
  const Json name = std::string(Trim(factors[0]));
  const Json* chosen = value.IsArray() ? &value : &scope.Lookup(name);
  if (chosen->IsArray()) chosen = &scope.OneOf(*chosen);
  const std::vector<std::string> own = Split(scope.Resolved(*chosen).AsString(), '*');
  // Factors of the parameter's own value add to those of the caller: "trim*0.8" with trim set to
  // "oak*0.5" gives oak at 0.4.
  factors.insert(factors.end(), own.begin() + 1, own.end());

  const Json* entry = Parsed("palette.json").Find(Trim(own[0]));
  const std::optional<Color> color = Color::FromHex(entry ? entry->AsString() : Trim(own[0]));
  if (!color) throw DataError(fmt::format("\"{}\" is no colour of the palette", own[0]));
  Vec3 shaded = color->Rgb();
  for (std::size_t i = 1; i < factors.size(); ++i) shaded *= scope.Number(factors[i]);
  // Shades multiply the sRGB values, before the conversion to linear, and leave alpha alone.
  return {glm::convertSRGBToLinear(glm::clamp(shaded, 0.f, 1.f)), color->a};
}

std::vector<ModelName> ListModels(const BakeFolders& folders) {
  std::vector<ModelName> models;
  for (const std::string& file : folders.List("models", ".json")) {
    // The added slash lets a "parts" folder at the top level match too.
    if (("/" + file).find("/parts/") != std::string::npos) continue;
    const Json source = folders.ReadJson("models/" + file + ".json");
    const bool hasIcon = source.Find("icon");
    const Json* variants = source.Find("variants");
    if (!variants) {
      models.push_back({.output = file, .file = file, .hasIcon = hasIcon});
      continue;
    }
    // Variants go beside the file that uses them, not the one that lists them: "props/barrel"
    // gives "props/", and a name without a slash gives an empty folder.
    const std::string folder = file.substr(0, file.rfind('/') + 1);
    const std::string listFile = variants->IsString() ? variants->AsString() : file;
    const Json list = listFile == file ? source : folders.ReadJson("models/" + listFile + ".json");
    for (const Json::Member& variant : Within(listFile, [&] { return list.At("variants").AsMembers(); })) {
      models.push_back({folder + variant.key, file, variant.key, listFile, hasIcon});
    }
  }
  return models;
}

}  // namespace df::Modelling
