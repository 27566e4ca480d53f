#pragma once
// The system mouse cursor: shown over the window or hidden. Without a video subsystem
// (logic tests) only the requested state is kept.

namespace platform {

class Mouse {
public:
    Mouse() = delete;
    static void show();
    static void hide();
    static bool isShown();
    // Applies the requested state to a video subsystem that started after the request.
    static void sync();
};

}  // namespace platform
