#pragma once
// Output volume and left-right pan handed to a playing channel.

namespace platform {

struct SoundTransform {
    double volume = 1;  // 0 and up; the mixer caps what it cannot play
    double pan = 0;     // -1 left .. 1 right
};

}  // namespace platform
