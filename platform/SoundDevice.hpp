#pragma once
// The one audio output device of the program, opened on first use. When no device can be
// opened the program goes on silent: sounds still load, report their length and run their
// clocks from the wall clock, but nothing is mixed.

#include <cstdint>

namespace platform {

class SoundDevice {
public:
    // True when a device plays; the first failure is traced once.
    static bool open();
    static bool available();
    // Stops and releases every voice, then closes the device. Sounds made before keep their
    // decoded samples and upload again when played after the next open. Main thread only.
    static void close();
    // How often the mixer renders, in ns (0 when unknown or no device): a channel's clock
    // never runs further ahead of the mixer's last report than this.
    static int64_t updatePeriodNs();
    // Counts opens, so buffers made for an earlier device are never handed to a later one.
    static uint32_t generation();
};

}  // namespace platform
