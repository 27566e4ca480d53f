#pragma once
// A game folder with the default note sheets, a loaded chart, and the settings and song clock
// the note sprites read, put back afterwards.

#include "GameTree.hpp"
#include "NoteAtlas.hpp"
#include "lumen/LumG.hpp"
#include "runtime/Json.hpp"
#include "source/ClientPrefs.hpp"
#include "source/Conductor.hpp"
#include "source/PlayState.hpp"

class NoteFixture : public GameTree {
protected:
    void SetUp() override {
        GameTree::SetUp();
        notetest::writeDefaultSheets(root);
        PlayState::SONG = runtime::parseJson(R"({"song":"Tune","arrowSkin":"","splashSkin":null,"bpm":150})");
        PlayState::isPixelStage = false;
        Conductor::staticInit();
        Conductor::changeBPM(150);
        ClientPrefs::arrowHSV = runtime::parseJson("[[0,0,0],[0,0,0],[0,0,0],[0,0,0]]");
    }
    void TearDown() override {
        PlayState::SONG = runtime::Dynamic();
        PlayState::isPixelStage = false;
        ClientPrefs::noteOffset = 0;
        ClientPrefs::middleScroll = false;
        ClientPrefs::downScroll = false;
        ClientPrefs::arrowHSV = runtime::Dynamic::array();
        Conductor::staticInit();
        GameTree::TearDown();
    }
};
