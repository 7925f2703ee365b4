// Comes after the variant's prelude (#version, OPAQUE, TAPS, ROUNDED,
// PATTERN) and shoulder.glsl.
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=3) in vec4 iM0;
layout(location=4) in vec4 iM1;
layout(location=5) in vec4 iM2;
layout(location=6) in vec4 iSize;
layout(location=7) in vec4 iColor;
layout(location=8) in vec4 iEmissive;
layout(location=9) in vec4 iPattern;
layout(location=10) in vec4 iParams;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
uniform vec3 uCamPos;
uniform vec3 uAmbient;
uniform vec3 uSkyTop;
uniform vec2 uFogRange;
uniform vec3 uToLight;
uniform vec3 uFogColor;
uniform vec3 uLightColor;
out vec3 vShadowPos;
// A colour is lit whole here: what the shadow leaves, and what it can take
// away. Every value a pixel interpolates costs the rasteriser.
out vec3 vUnshadowed;
out vec3 vSunlit;
#if PATTERN != 0
// The same for the pattern's colour, where the pattern shows in full.
out vec3 vPatternUnshadowed;
out vec3 vPatternSunlit;
#endif
#if PATTERN == 1 || PATTERN == 4
out vec2 vPatternUv;
#elif PATTERN != 0
out vec3 vLocal;
#endif
#if !OPAQUE
flat out float vAlpha;
#endif
// Everything but the shadow is lit per vertex: a software rasteriser pays
// for every interpolated value and every instruction of every pixel, and
// the toy look needs no more than this.
void main() {
#if ROUNDED == 1
  vec3 local = aPos * (iSize.xyz * 0.5 - vec3(iSize.w)) + aNormal * iSize.w;
  vec3 n = aNormal;
#else
  vec3 local = aPos * iSize.xyz;
  vec3 n = aNormal / max(abs(iSize.xyz), vec3(1e-4));
#endif
  vec4 lp = vec4(local, 1.0);
  vec3 world = vec3(dot(iM0, lp), dot(iM1, lp), dot(iM2, lp));
  vec3 wn = normalize(vec3(dot(iM0.xyz, n), dot(iM1.xyz, n), dot(iM2.xyz, n)));
  vec3 view = uCamPos - world;
  float dist = length(view);
  vec3 toEye = view / max(dist, 1e-4);
#if ROUNDED == 2
  // A plane reads from both sides.
  if (dot(wn, toEye) < 0.0) wn = -wn;
#endif
  vec4 sp = uLightViewProj * vec4(world + wn * uNormalOffset, 1.0);
  vShadowPos = sp.xyz * 0.5 + 0.5;
  float fog = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  float clear = 1.0 - fog;
  float hemi = wn.y * 0.5 + 0.5;
  float facing = 1.0 - max(dot(wn, toEye), 0.0);
  float ndl = max(dot(wn, uToLight), 0.0);
  float shin = iParams.y;
  float t = max(dot(wn, normalize(toEye + uToLight)), 0.0);
  float sharp = mix(8.0, 90.0, shin);
  // Schlick's stand-in for pow(t, sharp).
  float spec = ndl > 0.0 ? t / (sharp - sharp * t + t) * shin * 0.7 : 0.0;
  vec3 ambient = uAmbient * (0.78 + 0.44 * hemi) * clear;
  vec3 add = (uSkyTop * (facing * facing * facing * 0.22 * (0.5 + 0.5 * hemi)) + iEmissive.rgb) * clear + uFogColor * fog;
  // What takes no shadow is lit whole here, and shadowed by nothing.
  float receive = iParams.z;
  // Both ends through the shoulder here: a pixel in full light or full
  // shadow gets exactly its colour, one in the penumbra a blend of the two.
  vec3 sunlit = uLightColor * (iColor.rgb * ndl + spec) * clear;
  vec3 dark = iColor.rgb * ambient + add + sunlit * (1.0 - receive);
  vUnshadowed = shoulder(dark);
  vSunlit = shoulder(dark + sunlit * receive) - vUnshadowed;
#if PATTERN != 0
  // Where the pattern shows in full (its strength is iParams.w).
  vec3 pc = mix(iColor.rgb, iPattern.rgb, iParams.w);
  vec3 pSunlit = uLightColor * (pc * ndl + spec) * clear;
  vec3 pDark = pc * ambient + add + pSunlit * (1.0 - receive);
  vPatternUnshadowed = shoulder(pDark);
  vPatternSunlit = shoulder(pDark + pSunlit * receive) - vPatternUnshadowed;
#endif
#if PATTERN == 1 || PATTERN == 4
  vec3 a = abs(n);
  vec3 ps = local * iParams.x;
  vPatternUv = a.x > a.y && a.x > a.z ? ps.zy : a.y > a.z ? ps.xz : ps.xy;
#elif PATTERN != 0
  vLocal = local * iParams.x;
#endif
#if !OPAQUE
  vAlpha = iColor.a;
#endif
  gl_Position = uViewProj * vec4(world, 1.0);
}
