// Particles, lines and sprites. Switch: TEXTURED.
varying vec2 uv;
varying vec4 color;
varying float sharpness;

#ifdef VERTEX
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inColor;
layout(location = 3) in vec3 inStyle;  // sharpness, covers, lit

void main() {
  gl_Position = viewProjection * vec4(inPosition, 1.0);
  uv = inUv;
  sharpness = inStyle.x;

  vec3 toEye = normalize(eye - inPosition);
  vec3 light = AmbientLight(vec3(0.0, 1.0, 0.0)) * 1.2 + sunLight * 0.45 + LampLight(0, allLamps, inPosition, toEye);
  vec3 shown = mix(inColor.rgb, Shown(Linear(inColor.rgb) * light), inStyle.z);
  shown = mix(shown, SkyColor(-toEye) * inStyle.y, Fog(distance(inPosition, eye)));
  color = vec4(shown, inStyle.y) * inColor.a;
}

#else
uniform sampler2D image;

void main() {
  float inside = sharpness > 0.0 ? smoothstep(0.0, 1.0, (1.0 - length(uv * 2.0 - 1.0)) * sharpness) : 1.0;
  fragment = color * inside;
#ifdef TEXTURED
  fragment *= texture(image, uv);
#endif
}
#endif
