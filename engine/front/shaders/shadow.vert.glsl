// Comes after the variant's prelude (ROUNDED is the one it reads).
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=3) in vec4 iM0;
layout(location=4) in vec4 iM1;
layout(location=5) in vec4 iM2;
layout(location=6) in vec4 iSize;
uniform mat4 uLightViewProj;
void main() {
#if ROUNDED == 1
  vec3 local = aPos * (iSize.xyz * 0.5 - vec3(iSize.w)) + aNormal * iSize.w;
#else
  vec3 local = aPos * iSize.xyz;
#endif
  vec4 lp = vec4(local, 1.0);
  gl_Position = uLightViewProj * vec4(dot(iM0, lp), dot(iM1, lp), dot(iM2, lp), 1.0);
}
