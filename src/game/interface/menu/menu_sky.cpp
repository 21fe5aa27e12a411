/*
 * Replaces the whole current atmosphere once, when the menu starts, with the colours and densities
 * set on the component. The horizon's colour is also the fog's, so that distant things fade into
 * the sky.
 */
#include "game/interface/menu/menu_sky.h"

#include "platform/render/graphics.h"

namespace df {

REGISTER_COMPONENT(MenuSky);

void MenuSky::Describe(Type<MenuSky>& type) {
  type.Field("top", &MenuSky::top);
  type.Field("horizon", &MenuSky::horizon);
  type.Field("ambient", &MenuSky::ambient);
  type.Field("stars", &MenuSky::stars);
  type.Field("fogDensity", &MenuSky::fogDensity);
}

void MenuSky::OnStart() {
  Graphics::CurrentAtmosphere() = {.sky = {.colorTop = top, .colorBottom = horizon, .stars = stars, .moon = 1},
                                   .fogColor = horizon,
                                   .fogDensity = fogDensity,
                                   .ambient = ambient};
}

}  // namespace df
