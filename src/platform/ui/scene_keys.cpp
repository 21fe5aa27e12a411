// The short keys that screens are written with. docs/content.md describes them.

#include "platform/localization/localization.h"
#include "platform/scene/object_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/picture.h"

namespace df {
namespace {

/// The object's component, added (after a `Rect`) if it has none.
template <class T>
T& Ensure(Object& object) {
  // When `T` is `Rect` itself, this adds it and the search below finds it, so it is not added
  // twice.
  if (!object.Peek<Rect>()) object.Add<Rect>();
  T* found = object.Peek<T>();
  return found ? *found : object.Add<T>();
}

/// The child of that name that came with a template, switched on; or else the object itself.
Object& Slot(Object& object, std::string_view name) {
  const Ref<Object> child = object.Find(name);
  if (child) child->SetActive(true);
  return child ? *child : object;
}

/// Reads an object of fields; any other value is that of the field `usual`.
template <class T>
void ReadFields(T& component, const DataReader& value, std::string_view usual) {
  // A bare value sets one field, as `"group": 0.5` sets `alpha`; an object sets the fields it
  // names and leaves the rest as they were.
  if (!value.Value().IsObject()) return TypeOf<T>().ReadField(value, usual, &component);
  for (const Json::Member& member : value.Members()) TypeOf<T>().ReadField(value[member], member.key, &component);
}

void ApplyStyle(Label& label, const DataReader& name) {
  const auto style = Theme::Get().textStyles.find(name.String());
  if (style == Theme::Get().textStyles.end()) name.Fail("no such style");
  ReadFields(label, DataReader(style->second, "interface/theme.json"), {});
}

void ReadText(Object& object, const DataReader& value) {
  Object& holder = Slot(object, "Text");
  // Asked before `Ensure` adds a label: only a new one gets the "body" style, so a label from a
  // template keeps its own look.
  const bool fresh = !holder.Peek<Label>();
  Label& label = Ensure<Label>(holder);
  if (fresh) ApplyStyle(label, DataReader(Json("body"), "the default text"));
  const auto setWords = [&](const std::string& words) {
    Localization::Has(words) ? label.SetKey(words) : label.SetText(words);
  };
  if (!value.Value().IsObject()) return setWords(value.String());
  // Applied before the loop, so that the object's own fields override the style wherever "style"
  // stands among them.
  if (value.Has("style")) ApplyStyle(label, value["style"]);
  for (const Json::Member& member : value.Members()) {
    if (member.key == "text") {
      setWords(value[member].String());
    } else if (member.key != "style") {
      TypeOf<Label>().ReadField(value[member], member.key, &label);
    }
  }
}

// Turns the short form into a list of one call and reads that as the whole event, replacing
// earlier calls: `["Open", "Shop"]` becomes `[{"call": "Open", "argument": "Shop"}]`, and a plain
// `"Open"` has no argument.
void ReadClick(Object& object, const DataReader& value) {
  Json call;
  if (value.Value().IsArray()) {
    call["call"] = value[0].Value();
    call["argument"] = value[1].Value();
  } else {
    call["call"] = value.Value();
  }
  Ensure<Button>(object).onClick = FromJson<SceneEvent>(Json::Array{call}, value.Place());
}

// "click", "send", "action" and "back" share the one `Button` of the object, so they can stand
// together in any order.
constexpr std::pair<std::string_view, ObjectBuilder::KeyHandler> kKeys[] = {
    {"rect", [](Object& object, const DataReader& value) { Ensure<Rect>(object).Read(value); }},
    {"picture", [](Object& object, const DataReader& value) { ReadFields(Ensure<Picture>(object), value, "color"); }},
    {"icon", [](Object& object,
                const DataReader& value) { ReadFields(Ensure<Picture>(Slot(object, "Icon")), value, "sprite"); }},
    {"text", ReadText},
    {"layout", [](Object& object, const DataReader& value) { ReadFields(Ensure<Layout>(object), value, "kind"); }},
    {"group", [](Object& object, const DataReader& value) { ReadFields(Ensure<Group>(object), value, "alpha"); }},
    {"click", ReadClick},
    {"send", [](Object& object, const DataReader& value) { value.Read(Ensure<Button>(object).send); }},
    {"action", [](Object& object, const DataReader& value) { value.Read(Ensure<Button>(object).action); }},
    {"back", [](Object& object, const DataReader& value) { value.Read(Ensure<Button>(object).back); }},
};

// Registers the table during static initialisation. `all_of` stops at the first key for which
// `RegisterKey` returns false, and those after it would be left out.
[[maybe_unused]] const bool kRegistered =
    std::ranges::all_of(kKeys, [](const auto& key) { return ObjectBuilder::RegisterKey(key.first, key.second); });

}  // namespace
}  // namespace df
