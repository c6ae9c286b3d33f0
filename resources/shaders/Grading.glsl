// Brightness and contrast shared by the grading passes: contrast 0 and brightness 0 leave the
// colour as it is; contrast stretches about mid grey, brightness is added afterwards.
vec3 grade(vec3 c, float brightness, float contrast) {
    return (c - 0.5) * (1.0 + contrast) + 0.5 + brightness;
}
