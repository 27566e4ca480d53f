#pragma header

void main(void)
{
	gl_FragColor = undeclaredColour;
}
