// The main of every test program. Alerts are recorded and written to the error output, never
// shown: a message box waits for a click, and no one clicks in a test run. A test that wants the
// real box unsets BRIGHTMORROW_HEADLESS for its own time and answers the box itself.

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("BRIGHTMORROW_HEADLESS", "1", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
