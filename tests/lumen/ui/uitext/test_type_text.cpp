// The type-writer text: characters appear and go at their rates, with the typing sounds,
// the cursor, the skip keys, the automatic erase and the callbacks; and the default typing
// sound is heard.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "lumen/addons/text/LumTypeText.hpp"
#include "lumen/addons/text/TypeSound.hpp"
#include "lumen/input/keyboard/LumKeyboard.hpp"
#include "lumen/system/frontEnds/InputFrontEnd.hpp"
#include "lumen/text/LumTextFormat.hpp"
#include "lumen/system/EmbeddedResources.hpp"
#include "lumen/system/test_sound_fixture.hpp"
#include "platform/KeyboardEvent.hpp"
#include "platform/SoundDevice.hpp"
#include "platform/TextField.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

using lumen::LumSound;
using lumen::LumTypeText;
using runtime::make;
using runtime::Ref;

namespace {

class TypeText : public lumen::test::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        // A keyboard made once the game is on the stage hears the stage's key events.
        auto keyboard = make<lumen::LumKeyboard>();
        // The replacement looks up the old keyboard through LumG::keys, so it must come before
        // that reference is changed. Afterwards the front end's list and LumG::keys hold the same
        // keyboard.
        ASSERT_TRUE(lumen::LumG::inputs->replace(lumen::LumG::keys.get(), keyboard.get()));
        lumen::LumG::keys = keyboard;
    }
    // A width of 0 means no word wrap; tests about line breaks pass a real width.
    Ref<LumTypeText> typer(const std::string& text, int32_t width = 0) {
        return make<LumTypeText>(0, 0, width, text, 16);
    }
    Ref<LumSound> sound(const char* file) {
        Ref<LumSound> s(lumen::LumG::sound->load(runtime::Dynamic(std::string(file))));
        return s;
    }
    // Counts the sounds of the list playing at this moment, so a test can tell one sound per step
    // from several overlapping ones.
    int playing(const std::vector<Ref<LumSound>>& list) {
        int n = 0;
        for (const auto& s : list) n += s->get_playing() ? 1 : 0;
        return n;
    }
    // The keyboard is updated by hand after the event, because the skip key test steps the text
    // itself and runs no game frame in between.
    void pressKey(int32_t code) {
        platform::KeyboardEvent e(platform::KeyboardEvent::KEY_DOWN, true, false, 0, code);
        stage->dispatchEvent(e);
        lumen::LumG::keys->update();
    }
};

TEST_F(TypeText, ShowsNothingUntilStarted) {
    auto t = typer("Hello");
    EXPECT_EQ(t->text, "");
    EXPECT_EQ(t->_finalText, "Hello");
    EXPECT_EQ(t->delay, 0.05);
    EXPECT_EQ(t->eraseDelay, 0.02);
    EXPECT_EQ(t->cursorCharacter, "|");
    EXPECT_EQ(t->cursorBlinkSpeed, 0.5);
    EXPECT_EQ(t->waitTime, 1.0);
    EXPECT_FALSE(t->sounds);
    EXPECT_TRUE(t->skipKeys.empty());
    // One second would be time for twenty characters at the default delay of 0.05, yet nothing is
    // typed before start.
    t->update(1.0);
    EXPECT_EQ(t->text, "");

    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.addons.text.LumTypeText");
    ASSERT_NE(c, nullptr);
    // The arguments are x, y, width and text. The size is left out, so the instance made by name
    // must fall back to 8.
    const runtime::Dynamic args[] = {runtime::Dynamic(1.0), runtime::Dynamic(2.0), runtime::Dynamic(100),
                                     runtime::Dynamic(std::string("abc"))};
    runtime::Dynamic made = runtime::Type::createInstance(c, args);
    EXPECT_EQ(runtime::Reflect::field(made, "_finalText").toString(), "abc");
    EXPECT_EQ(runtime::Reflect::field(made, "size").toInt(), 8);
    EXPECT_NE(runtime::Type::resolveClass("lumen.addons.text.TypeSound"), nullptr);
}

TEST_F(TypeText, TypesAtItsRateWithOneSoundPerStep) {
    auto t = typer("Hello world");
    std::vector<Ref<LumSound>> list = {sound("short.ogg"), sound("short.ogg")};
    t->sounds = list;
    t->prefix = "> ";
    t->start();
    EXPECT_TRUE(t->_typing);
    t->update(0.05);
    EXPECT_EQ(t->text, "> H");
    EXPECT_EQ(playing(list), 1);
    // 0.12 s holds two delays of 0.05 and leaves 0.02 on the timer.
    t->update(0.12);
    EXPECT_EQ(t->text, "> Hel") << "two characters in one long frame";
    EXPECT_NEAR(t->_timer, 0.02, 1e-9) << "the rest counts toward the next";
    EXPECT_EQ(playing(list), 1) << "one sound for the frame, the others cut";
    // 0.02 + 0.029 = 0.049 stays just under the delay; the next 0.002 takes it to 0.051 and types
    // the second "l".
    t->update(0.029);
    EXPECT_EQ(t->text, "> Hel");
    t->update(0.002);
    EXPECT_EQ(t->text, "> Hell");

    int completed = 0;
    t->start(0.125, false, false, std::nullopt, [&] { ++completed; });
    EXPECT_EQ(t->text, "> Hell") << "without restart typing goes on";
    // Clears the time left over from the last step, so that the count below depends on the new
    // delay alone: six steps take the four shown characters to ten of eleven.
    t->_timer = 0;
    for (int i = 0; i < 6; ++i) t->update(0.125);
    EXPECT_EQ(t->text, "> Hello worl");
    EXPECT_EQ(completed, 0);
    t->update(0.125);
    EXPECT_EQ(t->text, "> Hello world");
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t->_typing);
    EXPECT_EQ(playing(list), 0) << "sounds stop when typing is complete";
    // Further updates after the end must not run the callback a second time.
    t->update(0.5);
    EXPECT_EQ(completed, 1);
}

TEST_F(TypeText, ErasesAtItsRate) {
    auto t = typer("abcdef");
    int erased = 0;
    // With a forced restart, erasing begins from the whole text even though nothing was typed
    // before, so all six characters show at once.
    t->erase(std::nullopt, true, std::nullopt, [&] { ++erased; });
    EXPECT_EQ(t->text, "abcdef");
    // The default erase delay is 0.02, so 0.05 s removes two characters and leaves 0.01; another
    // 0.01 completes the next step.
    t->update(0.05);
    EXPECT_EQ(t->text, "abcd") << "two characters in one frame";
    EXPECT_NEAR(t->_timer, 0.01, 1e-9);
    t->update(0.01);
    EXPECT_EQ(t->text, "abc");
    EXPECT_EQ(erased, 0);

    // Typing on from what is left.
    t->start();
    t->update(0.05);
    EXPECT_EQ(t->text, "abcd");

    // Without a restart only the four characters still shown are erased, one per update, and the
    // callback runs with the last.
    t->erase(0.1, false, std::nullopt, [&] { ++erased; });
    for (int i = 0; i < 4; ++i) t->update(0.1);
    EXPECT_EQ(t->text, "");
    EXPECT_EQ(erased, 1);
    EXPECT_FALSE(t->_erasing);
}

TEST_F(TypeText, SkipShowsTheEndAtTheNextUpdate) {
    auto t = typer("Skip me");
    int completed = 0, erased = 0;
    t->start(std::nullopt, true, false, std::nullopt, [&] { ++completed; });
    t->update(0.05);
    t->skip();
    EXPECT_EQ(completed, 0) << "not inside skip";
    EXPECT_EQ(t->text, "S");
    // The update is far shorter than a delay, so only the skip can have brought out the rest of
    // the text.
    t->update(0.001);
    EXPECT_EQ(t->text, "Skip me");
    EXPECT_EQ(completed, 1);

    t->prefix = "* ";
    t->erase(std::nullopt, true, std::nullopt, [&] { ++erased; });
    t->update(0.001);
    t->skip();
    // A skipped erase ends at the prefix, which is not part of what is erased.
    t->update(0.001);
    EXPECT_EQ(t->text, "* ");
    EXPECT_EQ(erased, 1);

    // Skipped during the wait before the automatic erase: idle, no callback.
    t->start(std::nullopt, true, true, std::nullopt, [&] { ++completed; });
    // Both callbacks are set so that a wrong call would show: the erase count must still be 1 once
    // the wait has been skipped.
    t->eraseCallback = [&] { ++erased; };
    t->skip();
    // The first skip only finishes the typing; since the automatic erase is on, the text then
    // waits. The second skip, below, ends the wait and leaves the prefix alone.
    t->update(0.001);
    EXPECT_EQ(t->text, "* Skip me");
    ASSERT_TRUE(t->_waiting);
    t->skip();
    t->update(0.001);
    EXPECT_EQ(t->text, "* ");
    EXPECT_EQ(erased, 1);
    EXPECT_FALSE(t->_typing || t->_erasing || t->_waiting);
}

TEST_F(TypeText, SkipKeysSkipWhenJustPressed) {
    auto t = typer("Long line of text");
    // The list holds only key 32, so key 65 must leave the typing at its own pace.
    t->start(std::nullopt, true, false, std::vector<int32_t>{32});
    t->update(0.05);
    EXPECT_EQ(t->text, "L");
    pressKey(65);
    t->update(0.001);
    EXPECT_EQ(t->text, "L") << "not a skip key";
    pressKey(32);
    // 0.001 s is too short to type a character at the default delay, so the full line proves that
    // the key skipped.
    t->update(0.001);
    EXPECT_EQ(t->text, "Long line of text");
}

TEST_F(TypeText, AutoEraseWaitsThenErases) {
    auto t = typer("Bye");
    int erased = 0;
    t->waitTime = 0.5;
    t->eraseCallback = [&] { ++erased; };
    t->start(0.1, true, true);
    // Three steps of 0.1 s type the three characters, and the last one starts the wait of 0.5 s.
    for (int i = 0; i < 3; ++i) t->update(0.1);
    EXPECT_EQ(t->text, "Bye");
    EXPECT_TRUE(t->_waiting);
    t->paused = true;
    // Four times the wait passes while paused; if it counted, the text would already be erasing.
    t->update(2.0);
    EXPECT_EQ(t->text, "Bye") << "paused: the wait stands still";
    t->paused = false;
    // Set after start but before erasing begins, so the automatic erase must read the delay when
    // it gets there.
    t->eraseDelay = 0.25;
    t->update(0.25);
    EXPECT_TRUE(t->_waiting);
    // This update ends the wait (0.25 + 0.25 = 0.5) and its 0.25 s also makes a full erase step,
    // so "Bye" loses its last letter at once.
    t->update(0.25);
    EXPECT_TRUE(t->_erasing) << "the wait is over";
    EXPECT_EQ(t->text, "By") << "the rest of the frame already counts toward erasing";
    // Two more steps of 0.25 s remove the two letters left.
    t->update(0.5);
    EXPECT_EQ(t->text, "");
    EXPECT_EQ(erased, 1);

    // No wait at all: erasing follows at once.
    t->waitTime = 0;
    t->start(0.1, true, true);
    t->skip();
    // The skipped typing and the start of erasing fall in one update, with no waiting state seen
    // in between.
    t->update(0.001);
    EXPECT_TRUE(t->_erasing);
}

TEST_F(TypeText, TextsThatShowNothingNewStillEnd) {
    auto t = typer("x");
    int completed = 0, erased = 0;
    t->resetText("");
    t->start(std::nullopt, true, false, std::nullopt, [&] { ++completed; });
    // No delay has passed, but with no character to type there is nothing to wait for.
    t->update(0.001);
    EXPECT_EQ(completed, 1) << "an empty line completes at the first update";
    EXPECT_FALSE(t->_typing);
    t->update(0.1);
    EXPECT_EQ(completed, 1);

    t->prefix = ">";
    // A prefix alone counts as an empty line too: it adds nothing to type, so the typing completes
    // at once.
    t->start(std::nullopt, true, false, std::nullopt, [&] { ++completed; });
    t->update(0.001);
    EXPECT_EQ(completed, 2);

    // Typing again a text already shown in full, and erasing one already gone.
    t->resetText("ab");
    t->start(0.05, true, false, std::nullopt, [&] { ++completed; });
    t->update(0.1);
    EXPECT_EQ(completed, 3);
    // Without a restart the two characters are still shown, so there is nothing left to type and
    // the next update must complete, well before a delay of 0.05 has passed.
    t->start(0.05, false, false, std::nullopt, [&] { ++completed; });
    t->update(0.001);
    EXPECT_EQ(completed, 4);
    t->erase(0.01, false, std::nullopt, [&] { ++erased; });
    // Time for ten erase steps with only two characters to remove: the surplus must not touch the
    // prefix.
    t->update(0.1);
    EXPECT_EQ(t->text, ">");
    EXPECT_EQ(erased, 1);
    t->erase(0.01, false, std::nullopt, [&] { ++erased; });
    t->update(0.001);
    EXPECT_EQ(erased, 2);
    EXPECT_FALSE(t->_erasing);
}

TEST_F(TypeText, CursorBlinksAfterTheShownCharacters) {
    auto t = typer("ab\ncd", 300);
    t->showCursor = true;
    // With a full second per character, the 0.7 s of updates before the skip type nothing, and the
    // text changes only by the cursor.
    t->start(1.0, true);
    t->update(0.2);
    EXPECT_EQ(t->text, "") << "hidden in the first half of a blink";
    // The timer reaches 0.3, past half of the 0.5 s blink, so the cursor shows.
    t->update(0.1);
    EXPECT_EQ(t->text, "|");
    // At 0.6 the period is over: this update still shows the cursor, then the timer goes back to 0
    // and the excess of 0.1 is dropped.
    t->update(0.3);
    EXPECT_EQ(t->text, "|");
    EXPECT_EQ(t->_cursorTimer, 0) << "a new blink period";
    t->update(0.1);
    EXPECT_EQ(t->text, "") << "hidden again";
    t->skip();
    t->cursorCharacter = "#!";
    // The timer goes from 0.1 to 0.4, in the visible half, so the cursor stands after the skipped
    // text.
    t->update(0.3);
    EXPECT_EQ(t->text, "ab\ncd#") << "only the first character shows";
    t->cursorCharacter = "";
    t->update(0.3);
    // The update before this one ended a period; this one reaches 0.3, where a cursor would show,
    // so the bare text comes from the empty cursor and not from the blink.
    t->update(0.3);
    EXPECT_EQ(t->text, "ab\ncd");

    // Never just before a line break.
    auto u = typer("ab\ncd", 300);
    u->showCursor = true;
    u->start(0.125, true);
    u->update(0.25);
    EXPECT_EQ(u->text, "ab");
    // The blink is at 0.3125 s, in its visible half, but half a delay types nothing and the next
    // character is still the break.
    u->update(0.0625);
    EXPECT_EQ(u->text, "ab") << "no cursor before the break";
    // The second half delay types the break, and the cursor may now stand at the start of the new
    // line.
    u->update(0.0625);
    EXPECT_EQ(u->text, "ab\n|");
}

TEST_F(TypeText, BreaksLinesWhereTheFinishedTextWraps) {
    auto t = typer(" one two three four five six seven", 120);
    t->start();
    EXPECT_NE(t->_finalText.find('\n'), std::string::npos);
    EXPECT_EQ(t->_finalText[0], ' ') << "a leading space stays";
    // Lays the finished text out in the same field. Had a break been put in the wrong place, the
    // field would wrap a line once more and count more lines than there are breaks.
    t->set_text(t->_finalText);
    const int32_t lines = t->textField->get_numLines();
    int32_t breaks = 0;
    for (char c : t->_finalText) breaks += c == '\n';
    EXPECT_EQ(breaks + 1, lines) << "every line of the wrapped text ends in a break of its own";
    EXPECT_EQ(t->text, t->_finalText);

    auto wide = typer("one two three", 0);
    wide->start();
    EXPECT_EQ(wide->_finalText, "one two three") << "no word wrap: no breaks";
}

TEST_F(TypeText, TypingVariationIsClamped) {
    auto t = typer("abc");
    // The share is held between 0 and 1: 2 becomes 1 and, below, -1 becomes 0. The second argument
    // switches the variation on or off and is on when left out.
    t->setTypingVariation(2);
    EXPECT_EQ(t->_typeVarPercent, 1);
    EXPECT_TRUE(t->_typingVariation);
    t->setTypingVariation(-1, false);
    EXPECT_EQ(t->_typeVarPercent, 0);
    EXPECT_FALSE(t->_typingVariation);
    t->setTypingVariation(0.5);
    t->start(0.1, true);
    t->update(0.1);
    EXPECT_EQ(t->text, "a");
    // The step uses up the whole 0.1 s, so the timer holds only the random shift, at most half of
    // 0.1 * 0.5, or 0.025 s either way.
    EXPECT_LE(std::abs(t->_timer), 0.1 * 0.5 * 0.5);
}

TEST_F(TypeText, FinishedSoundsAreLeftToPlay) {
    auto t = typer("abcdef");
    Ref<LumSound> s = sound("tone.ogg");
    t->sounds = std::vector<Ref<LumSound>>{s};
    t->finishSounds = true;
    t->start(0.05, true);
    t->update(0.05);
    ASSERT_TRUE(s->get_playing());
    const double at = s->get_time();
    // Time has to pass for the position to move on. A restart in the next step would put it back
    // near the beginning.
    run(60);
    t->update(0.05);
    EXPECT_GT(s->get_time(), at) << "left alone, not restarted";

    // An empty list stays silent.
    t->sounds = std::vector<Ref<LumSound>>{};
    t->update(0.05);
    EXPECT_EQ(t->text, "abc");
}

TEST_F(TypeText, MarkupIsTypedWithItsFormats) {
    auto t = typer("");
    auto fmt = make<lumen::LumTextFormat>(int32_t(0xFF0000));
    t->applyMarkup("a *b* c", {make<lumen::LumTextFormatMarkerPair>(fmt, std::string("*"))});
    EXPECT_EQ(t->_finalText, "a b c");
    EXPECT_EQ(t->text, "");
    t->start(0.01, true);
    // A hundred delays pass for five characters; typing ends at the last one.
    t->update(1);
    EXPECT_EQ(t->text, "a b c");
}

TEST_F(TypeText, DefaultSoundIsHeardAtEveryStep) {
    soundtest::WaveOutput wave("typetext");
    SOUNDTEST_REQUIRE_WAVE(wave);
    auto t = typer("abcd");
    t->useDefaultSound = true;
    t->start(0.2, true);
    ASSERT_TRUE(t->_sound);
    ASSERT_NE(t->_sound->platformSound(), nullptr);
    // 2251 samples at 44100 per second last about 51.04 ms.
    EXPECT_NEAR(t->_sound->platformSound()->length(), 2251.0 * 1000 / 44100, 0.5);
    EXPECT_EQ(t->_sound->platformSound()->sampleRate(), 44100);
    const auto begin = std::chrono::steady_clock::now();
    auto last = begin;
    // Four characters at 200 ms each need 800 ms, which leaves 300 ms for a slow machine and the
    // end of the last sound.
    const auto end = last + std::chrono::milliseconds(1100);
    // When each character was typed, in real milliseconds: a loaded machine may hold a step
    // back, so the clicks are held to the steps that played them.
    std::vector<double> typedAt;
    while (std::chrono::steady_clock::now() < end) {
        soundtest::sleepMs(4);
        const auto now = std::chrono::steady_clock::now();
        // The real time between turns is passed on, so the steps keep pace with the mixer, which
        // plays in real time.
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        const size_t before = t->text.size();
        t->update(dt);
        lumen::LumG::sound->update(dt);
        if (t->text.size() != before) typedAt.push_back(std::chrono::duration<double, std::milli>(now - begin).count());
    }
    EXPECT_EQ(t->text, "abcd");
    // The device is closed before the wave file is read, so that nothing is still being written to
    // it.
    platform::SoundDevice::close();
    const soundtest::Mix m = soundtest::readWave(wave.file);
    ASSERT_TRUE(m.ok());
    auto seg = soundtest::segments(m, 2400);
    const double ms = m.rate / 1000.0;
    // Completion stops the sounds in the very step that shows the last character. The mixer
    // runs on its own thread and may take a sliver of the last click between the step's play
    // and its stop; a whole fourth click would mean the stop never came.
    if (seg.size() == 4) {
        EXPECT_LT((seg[3].second - seg[3].first) / ms, 25) << "the last click is cut in its own step";
        seg.pop_back();
    }
    ASSERT_EQ(seg.size(), 3u) << "one click per typed character but the last";
    for (const auto& [from, to] : seg) {
        EXPECT_NEAR((to - from) / ms, 51, 12) << "the click's length";
        EXPECT_GT(soundtest::peak(m.left, from, to), 0.05);
    }
    ASSERT_EQ(typedAt.size(), 4u);
    // The steps passed to update add up to the time since begin, so character i cannot come before
    // (i + 1) * 200 ms. It may come later, so only the lower bound is checked.
    for (size_t i = 0; i < typedAt.size(); ++i) EXPECT_GE(typedAt[i], 200.0 * double(i + 1)) << "one step per delay";
    // The mixer's own thread can fall behind and catch up on a loaded machine, so a click is
    // held to its step only within a generous bound.
    EXPECT_NEAR((seg[1].first - seg[0].first) / ms, typedAt[1] - typedAt[0], 30) << "a click at each typed character";
    EXPECT_NEAR((seg[2].first - seg[1].first) / ms, typedAt[2] - typedAt[1], 30) << "a click at each typed character";
}

}  // namespace

namespace {

TEST(TypeSoundResource, DecodesFromTheBytesStoredWithTheProgram) {
    const std::vector<uint8_t>* bytes = lumen::EmbeddedResources::get(lumen::TypeSound::resourceName);
    ASSERT_NE(bytes, nullptr);
    // An Ogg stream opens with these four letters, so the resource is the encoded file and not
    // decoded samples.
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "OggS");
    lumen::TypeSound s;
    EXPECT_EQ(s.channels(), 1);
    EXPECT_EQ(s.sampleRate(), 44100);
    EXPECT_NEAR(s.length(), 2251.0 * 1000 / 44100, 0.5);

    // Bytes that are no Ogg Vorbis stream leave a sound as it was.
    std::string error;
    // The first 100 bytes still begin like an Ogg stream but break off, which tests a failure
    // later than a wrong signature.
    std::vector<uint8_t> junk(bytes->begin(), bytes->begin() + 100);
    EXPECT_FALSE(s.loadCompressedDataFromByteArray(junk.data(), junk.size(), &error));
    EXPECT_FALSE(error.empty());
    const uint8_t text[] = "not a sound at all";
    EXPECT_FALSE(s.loadCompressedDataFromByteArray(text, sizeof text, &error));
    // No data at all is refused like bad data.
    EXPECT_FALSE(s.loadCompressedDataFromByteArray(nullptr, 0, &error));
    EXPECT_NEAR(s.length(), 2251.0 * 1000 / 44100, 0.5);
    platform::Sound empty;
    EXPECT_EQ(empty.length(), 0);
    EXPECT_FALSE(empty.play()) << "a sound without samples plays nothing";
}

}  // namespace
