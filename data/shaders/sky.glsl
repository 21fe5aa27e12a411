// One triangle behind everything.
varying vec3 ray;

#ifdef VERTEX
uniform mat4 toDirection;

void main() {
  gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 1.0, 1.0);
  ray = (toDirection * vec4(gl_Position.xy, 0.0, 1.0)).xyz;
}

#else
float Stars(vec3 direction) {
  vec3 at = direction * 110.0;
  vec3 cell = floor(at);
  float chance = Hash(cell);
  vec3 center = cell + 0.3 + 0.4 * vec3(Hash(cell + 17.0), Hash(cell + 41.0), chance);
  float twinkle = 0.8 + 0.2 * sin(time * 3.0 + chance * 900.0);
  return max(chance - 0.9, 0.0) * 12.0 * twinkle * (1.0 - smoothstep(0.05, 0.24, distance(at, center)));
}

float Disc(vec3 direction, vec3 center, float radius, float blur) {
  return 1.0 - smoothstep(radius, radius + blur, distance(direction, center));
}

void main() {
  vec3 direction = normalize(ray);
  vec3 color = SkyColor(direction);
  float clear = 1.0 - Haze(direction.y);
  if (moon > 0.0 || stars > 0.0) {
    float shadowed = Disc(direction, normalize(toSun + vec3(0.014, 0.008, 0.014)), 0.026, 0.006);
    float disc = Disc(direction, toSun, 0.03, 0.002);
    color += Stars(direction) * stars * clear * (1.0 - disc);
    color = mix(color, vec3(0.93, 0.95, 1.0), disc * (1.0 - 0.9 * shadowed) * moon * clear);
  }
  float sun = Disc(direction, toSun, 0.022, 0.008) + 0.35 * Disc(direction, toSun, 0.0, 0.12);
  color = mix(color, vec3(1.0, 0.98, 0.92), min(sun, 1.0) * (1.0 - moon) * clear * min(Brightest(sunLight), 1.0));

  // A trace of noise hides the bands of a slow gradient.
  fragment = vec4(color + (Hash(gl_FragCoord.xyx) - 0.5) / 255.0, 1.0);
}
#endif
