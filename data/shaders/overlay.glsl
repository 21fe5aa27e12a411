// The interface. Every texture holds colours that are already multiplied by their alpha. Switch: TEXTURED.
varying vec2 uv;
varying vec4 color;

#ifdef VERTEX
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inColor;
uniform vec2 windowSize;

void main() {
  gl_Position = vec4(inPosition / windowSize * 2.0 - 1.0, 0.0, 1.0);
  uv = inUv;
  color = vec4(inColor.rgb, 1.0) * inColor.a;
}

#else
uniform sampler2D image;

void main() {
  fragment = color;
#ifdef TEXTURED
  fragment *= texture(image, uv);
#endif
}
#endif
