#version 330 core
// A camera-facing quad per particle, or a streak along its axis.
layout(location=0) in vec2 aCorner;
layout(location=1) in vec4 iPosSize;
layout(location=2) in vec4 iColor;
layout(location=3) in vec4 iAxis;
layout(location=4) in vec4 iMisc;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vUv;
flat out float vSprite;
out vec4 vColor;
void main() {
  vec4 vc = uView * vec4(iPosSize.xyz, 1.0);
  float size = iPosSize.w;
  if (iAxis.w > 0.0) {
    vec3 va = (uView * vec4(iAxis.xyz, 0.0)).xyz;
    vec2 d = length(va.xy) > 1e-5 ? normalize(va.xy) : vec2(1.0, 0.0);
    vec2 nrm = vec2(-d.y, d.x);
    vc.xy += d * aCorner.x * (iAxis.w + size) * 0.5 + nrm * aCorner.y * size * 0.5;
  } else {
    float c = cos(iMisc.y), s = sin(iMisc.y);
    vc.xy += vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * size * 0.5;
  }
  gl_Position = uProj * vc;
  vUv = aCorner * 0.5 + 0.5;
  vSprite = iMisc.x;
  vColor = iColor;
}
