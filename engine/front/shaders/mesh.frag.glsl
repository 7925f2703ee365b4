// Comes after the variant's prelude (#version, OPAQUE, TAPS, ROUNDED,
// PATTERN).
in vec3 vShadowPos;
in vec3 vUnshadowed;
in vec3 vSunlit;
#if PATTERN != 0
in vec3 vPatternUnshadowed;
in vec3 vPatternSunlit;
#endif
#if PATTERN == 1 || PATTERN == 4
in vec2 vPatternUv;
#elif PATTERN != 0
in vec3 vLocal;
#endif
#if !OPAQUE
flat in float vAlpha;
#endif
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
out vec4 fragColor;

#if PATTERN == 5
float hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float vnoise(vec3 x) {
  vec3 i = floor(x);
  vec3 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x), mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
             mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x), mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
#endif
#if PATTERN == 3
// sin(x) to within 0.001: a parabola per half period, refined once.
float wsin(float x) {
  float u = fract(x * 0.15915494 + 0.5) * 2.0 - 1.0;
  float s = 4.0 * u * (1.0 - abs(u));
  return s + 0.225 * s * (abs(s) - 1.0);
}
#endif
#if PATTERN != 0
float patternMask() {
#if PATTERN == 1
  vec2 uv = vPatternUv;
  vec2 w = fwidth(uv) + 0.001;
  vec2 i = 2.0 * (abs(fract((uv - 0.5 * w) * 0.5) - 0.5) - abs(fract((uv + 0.5 * w) * 0.5) - 0.5)) / w;
  return 0.5 - 0.5 * i.x * i.y;
#elif PATTERN == 2
  float v = vLocal.y;
  float w = fwidth(v) * 1.5 + 0.001;
  return clamp((abs(fract(v) - 0.5) * 2.0 - 0.5) / w + 0.5, 0.0, 1.0);
#elif PATTERN == 3
  // Rings about the grain (along x), wavering, with fine fibres.
  vec3 p = vLocal;
  float warp = wsin(p.x * 1.3 + wsin(p.z * 0.9) * 1.7) * 0.3 + wsin(p.y * 2.3 + p.x * 0.4) * 0.12;
  float r = length(p.yz * vec2(1.0, 0.35)) + warp;
  float rings = 0.5 + 0.5 * wsin(r * 12.0);
  rings *= rings;
  float fibre = 0.5 + 0.5 * wsin(p.z * 61.0 + p.y * 43.0 + wsin(p.x * 3.0) * 2.0);
  return clamp(rings * 0.55 + fibre * 0.18, 0.0, 1.0);
#elif PATTERN == 4
  float d = length(fract(vPatternUv) - 0.5);
  float w = fwidth(d) + 0.001;
  return 1.0 - smoothstep(0.27 - w, 0.27 + w, d);
#else
  float v = vnoise(vLocal * 2.0) * 0.65 + vnoise(vLocal * 5.3) * 0.35;
  return smoothstep(0.3, 0.75, v);
#endif
}
#endif
void main() {
  // Soft shadow: bilinear comparisons around the point (how many is the
  // quality setting). Outside the map its lit edge is read.
  vec3 c = vec3(vShadowPos.xy, min(vShadowPos.z, 1.0));
  vec2 o = uShadowTexel;
#if TAPS >= 4
  float sh = texture(uShadowMap, vec3(c.xy + vec2(-o.x, -o.y), c.z));
  sh += texture(uShadowMap, vec3(c.xy + vec2(o.x, -o.y), c.z));
  sh += texture(uShadowMap, vec3(c.xy + vec2(-o.x, o.y), c.z));
  sh += texture(uShadowMap, vec3(c.xy + vec2(o.x, o.y), c.z));
  sh *= 0.25;
#elif TAPS == 2
  // Two taps whose pair turns a quarter from one pixel to the next: at
  // screen size it reads as four, at half the cost.
  vec2 q = mod(gl_FragCoord.x + gl_FragCoord.y, 2.0) < 1.0 ? o : vec2(-o.y, o.x);
  float sh = (texture(uShadowMap, vec3(c.xy - q, c.z)) + texture(uShadowMap, vec3(c.xy + q, c.z))) * 0.5;
#elif TAPS == 1
  float sh = texture(uShadowMap, c);
#else
  float sh = 1.0;
#endif
  vec3 col = vUnshadowed + vSunlit * sh;
#if PATTERN != 0
  // The colour is linear in the pattern's mask, as in the shadow, so the
  // lit ends blend the same way.
  col = mix(col, vPatternUnshadowed + vPatternSunlit * sh, patternMask());
#endif
#if OPAQUE
  fragColor = vec4(col, 1.0);
#else
  fragColor = vec4(col * vAlpha, vAlpha);
#endif
}
