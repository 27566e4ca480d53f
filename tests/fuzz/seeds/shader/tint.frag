#pragma header

// Mixes the texel toward one of two colours, optionally flipped, or shows the overlay image.
uniform float amount;
uniform int pick;
uniform vec3 tint[2];
uniform int steps[2];
uniform bool flip;
uniform bool flags[2];
uniform bool useOverlay;
uniform sampler2D overlay;

void main(void)
{
	vec4 color = lumen_texture2D(bitmap, openfl_TextureCoordv);
	vec3 rgb = mix(color.rgb, pick == 1 ? tint[1] : tint[0], amount);
	if (flip)
		rgb = vec3(1.0) - rgb;
	if (useOverlay)
		rgb = texture2D(overlay, vec2(0.5, 0.5)).rgb;
	gl_FragColor = vec4(rgb * color.a, color.a);
}
