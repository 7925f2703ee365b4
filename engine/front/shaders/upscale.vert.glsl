#version 330 core
// The 3D view drawn smaller, stretched over the whole target: drawn as a
// quad rather than blitted, since a software rasteriser finishes every
// frame queued before a blit (the game could not lay out the interface
// while the view is drawn). Two triangles that make an upright rectangle,
// with a plain texture read, take the rasteriser's fast path for copies.
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
