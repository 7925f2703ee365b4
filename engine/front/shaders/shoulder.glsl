// The mesh vertex shader's tone curve: a soft shoulder instead of a hard
// clip, so that sunlit pale surfaces keep their texture: above 0.6 the rest
// is eased into 0.6..1 (full at 1.4).
vec3 shoulder(vec3 col) {
  vec3 e = clamp(col - 0.6, 0.0, 0.8);
  return min(col, 0.6) + e - e * e * 0.625;
}
