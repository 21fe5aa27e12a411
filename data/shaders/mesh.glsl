// Every mesh. Switches: SKINNED, TEXTURED, BLENDED, DISSOLVING, WATER, DEPTH_ONLY, SHADOWS, SOFT_SHADOWS, LAMPS.
uniform vec4 materialColor;
uniform vec4 emission;  // w: 1 to ignore the vertex colours

varying vec3 position;
varying vec3 normal;
varying vec4 albedo;
varying vec3 shade;  // the light that shadows do not take
varying vec3 sunshine;
varying vec3 behind;
varying vec2 uv;
varying vec4 dissolving;  // a place in the mesh, and how much is gone
varying vec3 nearShadow;
varying vec3 farShadow;

#ifdef VERTEX
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec4 inColor;
layout(location = 3) in vec2 inUv;
layout(location = 4) in vec4 inJoints;
layout(location = 5) in vec4 inWeights;
layout(location = 6) in mat3x4 inRows;
layout(location = 9) in vec4 inTint;
layout(location = 10) in vec2 inDissolveAndSnow;

#ifdef SKINNED
uniform mat3x4 joints[64];
#endif

void main() {
#ifdef SKINNED
  mat3x4 rows = joints[int(inJoints.x)] * inWeights.x + joints[int(inJoints.y)] * inWeights.y +
                joints[int(inJoints.z)] * inWeights.z + joints[int(inJoints.w)] * inWeights.w;
#else
  mat3x4 rows = inRows;
#endif
  position = vec4(inPosition, 1.0) * rows;
  gl_Position = viewProjection * vec4(position, 1.0);
  dissolving = vec4(inPosition, inDissolveAndSnow.x);

#ifndef DEPTH_ONLY
  vec3 squaredScale = rows[0].xyz * rows[0].xyz + rows[1].xyz * rows[1].xyz + rows[2].xyz * rows[2].xyz;
  normal = normalize(vec4(inNormal / squaredScale, 0.0) * rows);
  uv = inUv;
  vec4 color = mix(inColor, vec4(1.0), emission.w) * inTint;
  float snow = inDissolveAndSnow.y * smoothstep(0.0, 0.1, normal.y - 1.0 + 0.45 * snowCover);
  albedo = color * materialColor;
  albedo.rgb = Linear(mix(albedo.rgb, vec3(0.93, 0.95, 0.98), snow));

  shade = albedo.rgb * (AmbientLight(normal) + LampLight(pixelLamps, allLamps, position, normal));
  shade += Linear(emission.rgb * color.rgb) * 2.0;
  float facing = max(dot(normal, toSun), 0.0);
  sunshine = albedo.rgb * sunLight * facing * (1.7 - 0.7 * facing);
  behind = SkyColor(normalize(position - eye));

  // Lifted off the surface by about a texel, which keeps it from shadowing itself.
  nearShadow = (toShadow[0] * vec4(position + normal * shadowTexel.x, 1.0)).xyz;
  farShadow = (toShadow[1] * vec4(position + normal * shadowTexel.y, 1.0)).xyz;
#endif
}

#else
uniform sampler2D image;
uniform highp sampler2DArrayShadow shadowMaps;

float Sunlit(float away) {
#ifdef SHADOWS
  bool near = Brightest(abs(nearShadow - 0.5)) < 0.49;
  vec4 at = near ? vec4(nearShadow.xy, 0.0, nearShadow.z) : vec4(farShadow.xy, 1.0, farShadow.z);
#ifdef SOFT_SHADOWS
  vec4 one = vec4(0.8, 0.3, 0.0, 0.0) * shadowStep, other = vec4(-0.3, 0.8, 0.0, 0.0) * shadowStep;
  float lit = 0.25 * (texture(shadowMaps, at + one) + texture(shadowMaps, at - one) +
                      texture(shadowMaps, at + other) + texture(shadowMaps, at - other));
#else
  float lit = texture(shadowMaps, at);
#endif
  return mix(lit, 1.0, smoothstep(0.7 * shadowDistance, shadowDistance, away));
#else
  return 1.0;
#endif
}

vec4 Water(vec3 look, float away) {
  vec2 at = position.xz * 1.8;
  at += 1.1 * sin(at.yx * 0.41 + time * 0.2);
  vec2 slope = vec2(0.8, 0.6) * sin(dot(at, vec2(0.9, 0.7)) + time * 1.1) +
               vec2(-0.4, 0.9) * sin(dot(at, vec2(-0.8, 1.7)) + time * 1.5) +
               vec2(0.7, -0.2) * sin(dot(at, vec2(3.7, -1.1)) + time * 2.3);
  vec3 rippled = normalize(vec3(slope * 0.05 / (1.0 + away * 0.02), 1.0).xzy);
  vec3 mirrored = reflect(look, rippled);
  mirrored.y = abs(mirrored.y);
  float grazing = pow(1.0 - min(abs(dot(look, rippled)), 0.999), 4.0);
  float lit = Sunlit(away);
  vec3 light = mix(shade + sunshine * lit, Linear(SkyColor(mirrored)), 0.05 + 0.6 * grazing);
  light += sunLight * lit * 2.0 * pow(max(dot(mirrored, toSun), 0.0), 700.0);
  return vec4(light, min(0.8 + grazing + away * 0.004, 1.0));
}

void main() {
#ifdef DISSOLVING
  float grain = 0.6 * Hash(floor(dissolving.xyz * 9.0)) + 0.4 * Hash(floor(dissolving.xyz * 31.0));
  if (grain < dissolving.w) discard;
#endif
#ifndef DEPTH_ONLY
  float away = distance(position, eye);
#ifdef WATER
  vec4 light = Water((position - eye) / away, away);
#else
  vec4 light = vec4(shade + sunshine * Sunlit(away), albedo.a);
#endif
#ifdef LAMPS
  light.rgb += albedo.rgb * LampLight(0, pixelLamps, position, normal);
#endif
#ifdef TEXTURED
  vec4 texel = texture(image, uv);
  light *= vec4(Linear(texel.rgb / max(texel.a, 0.004)), texel.a);
#endif
#ifdef DISSOLVING
  light.rgb *= 0.15 + 0.85 * smoothstep(0.0, 0.15, grain - dissolving.w);
#endif
  fragment = vec4(mix(Shown(light.rgb), behind, Fog(away)), 1.0);
#ifdef BLENDED
  fragment *= light.a;
#endif
#endif
}
#endif
