#include "game/records/named_asset.h"

#include "platform/localization/localization.h"

namespace df {
namespace {

std::string TextOrNothing(const std::string& key) { return Localization::Has(key) ? Localization::Get(key) : ""; }

}  // namespace

void NamedAsset::Describe(Type<NamedAsset>& type) { type.Field("nameTransID", &NamedAsset::nameTransID); }

// Assets last as long as their peer, so the subscription is never removed.
void NamedAsset::Validate(const DataReader&) {
  descrTransID = nameTransID + "Desc";
  Localization::LanguageChanged().Add([this] { LanguageChanged(); });
  LanguageChanged();
}

void NamedAsset::LanguageChanged() {
  name = TextOrNothing(nameTransID);
  description = TextOrNothing(descrTransID);
}

}  // namespace df
