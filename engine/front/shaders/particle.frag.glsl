#version 330 core
in vec2 vUv;
flat in float vSprite;
in vec4 vColor;
uniform sampler2D uSprites;
out vec4 fragColor;
void main() {
  float m = texture(uSprites, vec2((vSprite + clamp(vUv.x, 0.01, 0.99)) / 5.0, vUv.y)).r;
  fragColor = vColor * m;
}
