#pragma header
uniform float a[0]; uniform float b[99999999]; uniform vec4 ; uniform