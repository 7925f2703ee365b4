#version 330 core
// The sky: a strip of rows across the screen, coloured per vertex.
layout(location=0) in vec2 aPos;
layout(location=1) in vec3 aColor;
out vec3 vColor;
void main() {
  vColor = aColor;
  // On the far plane: behind everything.
  gl_Position = vec4(aPos, 1.0, 1.0);
}
