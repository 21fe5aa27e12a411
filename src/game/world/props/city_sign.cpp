/*
 * Looks the name up anew at each call, so an id set by CitySignEnabler shows from the next call
 * on.
 */
#include "game/world/props/city_sign.h"

#include "platform/localization/localization.h"

namespace df {

REGISTER_COMPONENT(CitySign);
REGISTER_COMPONENT(CitySignEnabler);

std::string CitySign::Name() const { return Localization::Get(nameTransID); }

void CitySignEnabler::Describe(Type<CitySignEnabler>& type) {
  type.Field("sign", &CitySignEnabler::sign);
  type.Field("nameTransID", &CitySignEnabler::nameTransID);
}

}  // namespace df
