#version 330 core
// Part of a depth map copied to the same place in another, drawn: a copy
// by memory (glCopyImageSubData, or a blit the driver turns into one) makes
// a software rasteriser finish every frame queued before it first, and the
// next frame could not be laid out while the last one is drawn.
uniform vec4 uRect;  // x0, y0, x1, y1 in clip space
void main() {
  vec2 c = vec2((gl_VertexID & 1) != 0 ? uRect.z : uRect.x, (gl_VertexID & 2) != 0 ? uRect.w : uRect.y);
  gl_Position = vec4(c, 0.0, 1.0);
}
