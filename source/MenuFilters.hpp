#pragma once
// The camera filter the menus share when the `shaders` setting is on.

namespace lumen {
class LumCamera;
}

// Replaces the camera's filters with one chromatic-aberration filter at its defaults.
void useChromaticAberration(lumen::LumCamera* camera);
