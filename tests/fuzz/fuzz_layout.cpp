// libFuzzer target for the layout loader (scripts/fuzz.sh builds and runs it). The input is a
// layout document, loaded into a root layout of a 1280 x 720 game whose receiver builds
// nothing. A scratch working folder holds a few documents that inputs can include and inject (one
// injects itself). Errors that end a load are runtime::Exception; anything else, and every
// crash or endless loop, is a finding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ScratchFolder.hpp"

#include "lumen/LumG.hpp"
#include "lumen/addons/ui/LumUI.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/addons/ui/interfaces/IEventGetter.hpp"
#include "lumen/system/frontEnds/BitmapFrontEnd.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

using runtime::Dynamic;
using runtime::Ref;

namespace {

struct Receiver : runtime::Object, lumen::IEventGetter {
    void getEvent(const std::string&, runtime::Object*, const Dynamic&, const Dynamic&) override {}
    Dynamic getRequest(const std::string&, runtime::Object*, const Dynamic&, const Dynamic&) override { return {}; }
};

void write(const std::string& id, const char* text) { fuzzing::writeText("assets/xml/" + id + ".xml", text); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterScratchFolder("layout");
    runtime::setTraceHook(Dynamic::function([](runtime::Args) { return Dynamic(); }));  // messages are expected
    lumen::LumG::bitmap = runtime::make<lumen::BitmapFrontEnd>();
    lumen::LumG::width = 1280;
    lumen::LumG::height = 720;
    write("lib", R"(<data><definition id="d" width="10"/><default id="text" size="12"/><point_size x="2"/></data>)");
    write("self", R"(<data><region id="r"/><inject id="self"/></data>)");
    write("part", R"(<data><variable id="v" value="1"/><mode id="m" is_default="true"><hide id="r"/></mode></data>)");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<runtime::XmlDocument> doc;
    try {
        doc = std::make_shared<runtime::XmlDocument>(
            runtime::parseXml(std::string_view(reinterpret_cast<const char*>(data), size)));
    } catch (const runtime::Exception&) {
        return 0;
    }
    Ref<lumen::UXml> root = lumen::UXml::firstElementOf(doc);
    auto receiver = runtime::make<Receiver>();
    auto ui = runtime::make<lumen::LumUI>(nullptr, receiver.get());
    try {
        ui->load(root);
    } catch (const runtime::Exception&) {
    }
    ui->cleanup();
    ui->destroy();
    lumen::LumG::bitmap->reset();
    return 0;
}
