// Chart events as scripts meet them: a script's early-trigger answer moves an event's time,
// every event reaches "onEvent" with its values, the beat clock's hooks and the camera's
// moves are told, and "Set Property" writes a script variable. Real Lua scripts, in a window.

#include <fstream>

#include "EventsFixture.hpp"
#include "source/TambleLua.hpp"

using runtime::Dynamic;

namespace {

// scripted() supplies a play screen with one real Lua script whose hooks answer through
// debugPrint, and heard() picks those answers out of the traces. Tests clear the traces before the
// act they check, so lines from the set-up don't count.
class EventScripts : public eventstest::EventsWindow {
protected:
    // Scripts are stopped and the list emptied before the base tear-down runs; null entries are
    // passed over.
    void TearDown() override {
        if (ps) {
            for (auto& script : ps->luaArray)
                if (script) script->stop();
            ps->luaArray.clear();
        }
        EventsWindow::TearDown();
    }
    PlayState& scripted() {
        PlayState& p = screen();
        PlayState::instance = &p;
        // Each hook prints its own leading word, which heard() filters on. The bars keep empty
        // values visible: an event with two empty values reads "event Kill Henchmen||".
        write("mods/scripts/events.lua", R"(
function eventEarlyTrigger(name)
  if name == 'Kill Henchmen' then return 500 end
  if name == 'Late' then return -40 end
  return 0
end
function onEvent(name, v1, v2) debugPrint('event ' .. name .. '|' .. v1 .. '|' .. v2) end
function onStepHit() debugPrint('step ' .. curStep) end
function onBeatHit() debugPrint('beat ' .. curBeat) end
function onSectionHit() debugPrint('section ' .. curSection .. ' ' .. tostring(mustHitSection)) end
function onMoveCamera(who) debugPrint('camera ' .. who) end
)");
        auto script = runtime::make<TambleLua>("mods/scripts/events.lua");
        // A helper that returns a value cannot use ASSERT_NE, which returns void, so a failed load
        // is reported and the test carries on.
        EXPECT_NE(script->lua, nullptr);
        p.luaArray.push_back(script);
        return p;
    }
    // Matches the prefix anywhere in a line and drops the text before it, keeping the order in
    // which lines were traced.
    std::vector<std::string> heard(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& t : traces)
            if (const size_t at = t.find(prefix); at != std::string::npos) out.push_back(t.substr(at));
        return out;
    }
};

}  // namespace

TEST_F(EventScripts, AScriptsEarlyAnswerMovesTheEventAndOnEventHearsEveryValue) {
    PlayState& p = scripted();
    EXPECT_EQ(p.eventNoteEarlyTrigger(EventNoteRecord{10000, "Kill Henchmen", "", ""}), 500);
    EXPECT_EQ(p.eventNoteEarlyTrigger(EventNoteRecord{10000, "Late", "", ""}), -40);  // a late event
    EXPECT_EQ(p.eventNoteEarlyTrigger(EventNoteRecord{10000, "Other", "", ""}), 0);

    // Both events are due exactly at the song position set below, so a single check must run both,
    // in queue order.
    p.eventNotes = {EventNoteRecord{9500, "Kill Henchmen", "", ""}, EventNoteRecord{9500, "Mod Thing", "a", "b c"}};
    Conductor::songPosition = 9500;
    traces.clear();
    p.checkEventNote();
    EXPECT_EQ(heard("event "), (std::vector<std::string>{"event Kill Henchmen||", "event Mod Thing|a|b c"}));
}

TEST_F(EventScripts, TheBeatClockAndTheCameraTellTheScripts) {
    chart(R"({"song": "Test", "bpm": 100, "needsVoices": false,
              "notes": [{"mustHitSection": false}, {"mustHitSection": true}]})");
    Conductor::changeBPM(100);
    Conductor::mapBPMChanges(PlayState::SONG);
    PlayState& p = scripted();
    p.generatedMusic = true;
    traces.clear();
    // At 100 bpm a step lasts 150 ms, a beat 600 and a section 2400. So 100 is still step 0, 160
    // is step 1, the repeated 160 tells nothing new, 610 is step 4 and beat 1, and 2420 is step
    // 16, beat 4 and section 1. Steps jumped over get no hook.
    for (double ms : {100.0, 160.0, 160.0, 610.0, 2420.0}) {
        Conductor::songPosition = ms;
        p.MusicBeatState::update(0);
    }
    EXPECT_EQ(heard("step "), (std::vector<std::string>{"step 1", "step 4", "step 16"}));
    EXPECT_EQ(heard("beat "), (std::vector<std::string>{"beat 1", "beat 4"}));
    EXPECT_EQ(heard("section "), (std::vector<std::string>{"section 1 true"}));
    EXPECT_EQ(heard("camera "), (std::vector<std::string>{"camera boyfriend"}));
}

TEST_F(EventScripts, SetPropertyReplacesAScriptVariable) {
    PlayState& p = scripted();
    // The variable starts as a number and ends as a string, so the event's value replaces the type
    // as well.
    p.variables.smap().items["mood"] = Dynamic(1);
    p.triggerEventNote("Set Property", "mood", "sunny day");
    EXPECT_EQ(p.variables.smap().items["mood"], Dynamic("sunny day"));
}
