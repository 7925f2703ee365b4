#version 330 core
uniform sampler2D uView;
in vec2 vUv;
out vec4 oColor;
void main() { oColor = texture(uView, vUv); }
