#pragma once
// Shared by the layout tests: a fresh bitmap cache, a 1280 x 720 game size, an empty working
// folder for documents read by id, collected trace lines, documents from inline text, and a
// receiver that records what layouts tell it and answers requests from a table.

#include <optional>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/addons/ui/interfaces/IEventGetter.hpp"
#include "lumen/test_sprite_fixture.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "support/TempFolder.hpp"
#include "support/TraceCapture.hpp"

namespace laydoc {

struct Heard {
    std::string id;
    runtime::Object* sender;
    runtime::Dynamic data;
};

class Receiver : public runtime::Object, public lumen::IEventGetter {
public:
    std::vector<Heard> events, requests;
    std::map<std::string, std::function<runtime::Dynamic(const runtime::Dynamic&)>> answers;

    void getEvent(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                  const runtime::Dynamic&) override {
        events.push_back({id, sender, data});
    }
    runtime::Dynamic getRequest(const std::string& id, runtime::Object* sender, const runtime::Dynamic& data,
                                const runtime::Dynamic&) override {
        requests.push_back({id, sender, data});
        auto it = answers.find(id);
        return it == answers.end() ? runtime::Dynamic() : it->second(data);
    }
    int count(const std::string& id) const {
        int n = 0;
        for (const Heard& h : events) n += h.id == id;
        return n;
    }
};

class LayoutTest : public sprite_test::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        savedW_ = lumen::LumG::width;
        savedH_ = lumen::LumG::height;
        lumen::LumG::width = 1280;
        lumen::LumG::height = 720;
        oldDir_ = std::filesystem::current_path();
        dir_ = bmtest::makeTempFolder("laydoc");
        ASSERT_FALSE(dir_.empty());
        std::filesystem::current_path(dir_);
        traceCapture_.emplace(traces, bmtest::TraceCapture::Lines::Message);
        receiver = runtime::make<Receiver>();
    }
    void TearDown() override {
        traceCapture_.reset();
        for (auto& ui : made_) ui->destroy();
        made_.clear();
        std::filesystem::current_path(oldDir_);
        std::filesystem::remove_all(dir_);
        lumen::LumG::width = savedW_;
        lumen::LumG::height = savedH_;
        SpriteTest::TearDown();
    }

    // The root element of a document parsed from text.
    static lumen::LumUI::ElementRef doc(const std::string& text) {
        auto d = std::make_shared<runtime::XmlDocument>(runtime::parseXml(text));
        return lumen::UXml::firstElementOf(std::move(d));
    }
    // A document file read by id ("assets/xml/<id>.xml").
    static void writeDoc(const std::string& id, const std::string& text) {
        const std::filesystem::path path = "assets/xml/" + id + ".xml";
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A root layout reporting to `receiver` that loads the text; destroyed after the test.
    runtime::Ref<lumen::LumUI> layout(const std::string& text, const lumen::LumUI::Variables* vars = nullptr) {
        auto ui = runtime::make<lumen::LumUI>(nullptr, receiver.get(), nullptr, nullptr, "", vars);
        made_.push_back(ui);
        ui->load(doc(text));
        return ui;
    }
    runtime::Ref<lumen::LumUI> keep(runtime::Ref<lumen::LumUI> ui) {
        made_.push_back(ui);
        return ui;
    }
    bool traced(const std::string& part) const { return bmtest::anyLineHas(traces, part); }

    runtime::Ref<Receiver> receiver;
    std::vector<std::string> traces;

private:
    int32_t savedW_ = 0, savedH_ = 0;
    std::filesystem::path oldDir_;
    std::string dir_;
    std::optional<bmtest::TraceCapture> traceCapture_;
    std::vector<runtime::Ref<lumen::LumUI>> made_;
};

}  // namespace laydoc
