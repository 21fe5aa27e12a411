// Put in front of every shader. Each file holds both stages, and VERTEX says which one is being compiled.
// Light is added up in linear units; fog and sky are mixed in as they are shown. A gamma of 2 stands in for sRGB.
precision highp float;
precision highp int;

#ifdef VERTEX
#define varying out
#else
#define varying in
out vec4 fragment;
#endif

struct Lamp {
  vec3 position;
  float inverseRangeSquared;
  vec3 light;
  float coneOffset;
  vec3 direction;
  float coneScale;
  vec3 roomMin;
  float unused1;
  vec3 roomMax;
  float unused2;
};

// The same as CameraUniforms.
layout(std140) uniform Camera {
  mat4 viewProjection;
  mat4 toShadow[2];
  vec3 eye;
  float time;
  vec3 toSun;
  float snowCover;
  vec3 sunLight;
  float shadowDistance;
  vec3 ambient;
  float reach;
  vec3 fogColor;
  float fogDensity;
  vec3 skyTop;
  float stars;
  vec3 skyBottom;
  float moon;
  vec3 skyShape;
  float shadowStep;
  vec2 shadowTexel;
  int pixelLamps;
  int allLamps;
  Lamp lamps[8];
};

vec3 Linear(vec3 shown) { return shown * shown; }
float Brightest(vec3 color) { return max(color.r, max(color.g, color.b)); }

// Straight up to a knee, then an ever flatter shoulder, so that sunlit snow keeps its shape.
vec3 Shown(vec3 light) {
  const float knee = 0.55;
  vec3 over = max(light - knee, 0.0) / (1.0 - knee);
  return sqrt(min(light, knee) + (1.0 - knee) * over * inversesqrt(1.0 + over * over));
}

float Haze(float up) {
  float depth = fogDensity * 22.0 / max(up, 0.001);
  return 1.0 - exp(-depth * depth);
}

// The sky without sun, moon and stars. Distant things fade into the sky behind them, and so leave no outline.
vec3 SkyColor(vec3 direction) {
  float height = clamp((direction.y * 1000.0 - skyShape.x) / skyShape.y, 0.0001, 1.0);
  vec3 color = mix(mix(skyBottom, skyTop, pow(height, skyShape.z)), fogColor, Haze(direction.y));
  float strength = Brightest(sunLight);
  float toward = max(dot(direction, toSun), 0.0);
  float glow = (0.3 * toward * toward * toward + 0.65 * pow(toward, 40.0)) * min(strength, 1.0);
  vec3 hue = mix(sqrt(sunLight / max(strength, 0.001)), vec3(1.0), 0.45);
  return mix(color, hue * min(Brightest(color) * 1.3, 1.0), glow);
}

float Fog(float away) {
  float depth = fogDensity * away;
  return max(1.0 - exp(-depth * depth), smoothstep(0.85 * reach, reach, away));
}

// Blue from the sky, and dimmer and warmer from the ground.
vec3 AmbientLight(vec3 normal) {
  vec3 around = ambient * mix(vec3(0.62, 0.57, 0.54), vec3(0.56, 0.64, 0.78), normal.y * 0.5 + 0.5);
  return around * (1.0 + 0.13 * normal.x + 0.07 * normal.z);
}

vec3 LampLight(int first, int end, vec3 position, vec3 normal) {
  vec3 sum = vec3(0.0);
  for (int i = first; i < end; ++i) {
    vec3 toLamp = lamps[i].position - position;
    float squared = max(dot(toLamp, toLamp), 0.0001);
    toLamp *= inversesqrt(squared);
    float share = squared * lamps[i].inverseRangeSquared;
    float fade = max(1.0 - share, 0.0);
    float cone = clamp(lamps[i].coneOffset - dot(toLamp, lamps[i].direction) * lamps[i].coneScale, 0.0, 1.0);
    float facing = sqrt(max(dot(normal, toLamp), 0.0));
    vec3 inRoom = step(lamps[i].roomMin, position) * step(position, lamps[i].roomMax);
    sum += lamps[i].light * (fade * fade / (1.0 + 8.0 * share) * cone * cone * facing * inRoom.x * inRoom.y * inRoom.z);
  }
  return sum;
}

float Hash(vec3 cell) {
  cell = fract(cell * 0.1031);
  cell += dot(cell, cell.zyx + 31.32);
  return fract((cell.x + cell.y) * cell.z);
}
