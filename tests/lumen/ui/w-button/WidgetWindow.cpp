/*
 * Drives widgets with pushed mouse events, running a frame after each so the game handles it, and
 * hands the tests the events that the state has logged.
 */
#include "lumen/ui/w-button/WidgetWindow.hpp"

#include "lumen/LumG.hpp"
#include "runtime/ClassBuilder.hpp"

RT_REFLECT(wbutton::EventState, "tests.wbutton.EventState", lumen::LumState) {}

namespace wbutton {

void WidgetWindow::moveTo(int x, int y) {
    bmtest::pushMotion(x, y);
    frame();
}

void WidgetWindow::click(int x, int y) {
    moveTo(x, y);
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONDOWN, bmtest::sdl::BUTTON_LEFT, x, y);
    frame();
    bmtest::pushButton(bmtest::sdl::MOUSEBUTTONUP, bmtest::sdl::BUTTON_LEFT, x, y);
    frame();
}

void WidgetWindow::add(lumen::LumBasic* b) {
    // Sprites join the root layout; anything else goes straight into the state.
    if (auto* sprite = dynamic_cast<lumen::LumSprite*>(b)) state().ui->add(sprite);
    else state().addBasic(b);
}

// The current state must be an EventState, since the cast is not checked.
EventState& WidgetWindow::state() { return *dynamic_cast<EventState*>(game->_state.get()); }

std::string WidgetWindow::takeNames() {
    std::string s;
    for (const SentEvent& e : state().events) s += (s.empty() ? "" : " ") + e.name;
    state().events.clear();
    return s;
}

std::vector<SentEvent> WidgetWindow::take() {
    std::vector<SentEvent> out = std::move(state().events);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    state().events.clear();
    return out;
}

}  // namespace wbutton
