#pragma once
// A running game whose mouse listens to the stage, with test sounds on hand: sliders are
// driven by the stage's mouse events and the game's own steps.

#include "lumen/input/mouse/LumMouse.hpp"
#include "lumen/system/test_sound_fixture.hpp"
#include "platform/MouseEvent.hpp"

namespace wmisc_test {

class SliderHarness : public lumen::test::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        if (HasFatalFailure()) return;
        lumen::LumG::set_mouse(runtime::make<lumen::LumMouse>(game->_inputContainer.get()).get());
    }
    void moveTo(double x, double y) { stage->setMousePosition(x, y); }
    void mouse(const char* type) {
        platform::MouseEvent e(type, true, false, stage->mouseX(), stage->mouseY(), false, false, false, false, 0);
        stage->dispatchEvent(e);
    }
    void press() { mouse(platform::MouseEvent::MOUSE_DOWN); }
    void release() { mouse(platform::MouseEvent::MOUSE_UP); }
    void step() { frame(17); }
    // Sounds the front end is playing now.
    int playing() const {
        int n = 0;
        auto* list = lumen::LumG::sound->get_list();
        for (size_t i = 0; list && i < list->members.size(); ++i)
            if (list->members[i] && list->members[i]->get_playing()) ++n;
        return n;
    }
};

}  // namespace wmisc_test
