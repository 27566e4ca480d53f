// Layout and JSON documents by id, XML files written and read back, loose fields, point
// grids, list clearing and key-name texts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>

#include "lumen/LumBasic.hpp"
#include "lumen/addons/ui/U.hpp"
#include "lumen/addons/ui/UXml.hpp"
#include "lumen/math/LumPoint.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Exception.hpp"
#include "runtime/FileText.hpp"
#include "UTestSupport.hpp"

using lumen::U;
namespace fs = std::filesystem;

namespace {

// Each test starts from the same small set of layout and JSON files, written to a temporary
// folder, and reads them through U by id. Files that share a name carry different id attributes,
// so the id read back tells which path was opened. The helper tests need no files: they check
// field defaults, pooled point grids, list clearing and key names on values built in memory.
// Clearing is measured with a counter that each destroyed object raises.
class UDocuments : public utest::InTempFolder {
protected:
    void SetUp() override {
        InTempFolder::SetUp();
        // The declaration and the comment stand before the root, so the loader has to pass over
        // both to reach the element.
        write("assets/xml/menu.xml", R"(<?xml version="1.0"?><!-- layout --><data id="menu"><a/></data>)");
        write("assets/xml/ui/menu.xml", R"(<data id="ui-menu"/>)");
        write("data/menu.xml", R"(<data id="raw-menu"/>)");
        write("assets/xml/Raw:data/menu.xml", R"(<data id="folder-menu"/>)");
        write("assets/xml/menu.txt", R"(<data id="txt"/>)");
        // This parses without an error but holds no element, which is a different case from the
        // malformed file below.
        write("assets/xml/comment.xml", "<!-- nothing but a comment -->");
        // The wrong closing tag sits on the second line so that a test can check the line number
        // in the error.
        write("assets/xml/bad.xml", "<data>\n  <a></b>\n</data>");
        write("assets/json/levels.json", R"({"levels": [1, 2], "name": "x"})");
        // An empty file is meant to read as null, while the malformed one after it must raise an
        // error.
        write("assets/json/empty.json", "");
        write("assets/json/bad.json", "{\"a\": }");
    }
    // A null handle gets a text of its own, so it cannot be mistaken for an element without an id,
    // which gives an empty string.
    static std::string idOf(const runtime::Ref<lumen::UXml>& x) {
        return x ? std::string(x->node().attribute("id").value()) : std::string("(null)");
    }
};

using utest::errorOf;

// The counter belongs to the test and is only pointed to, so it must outlive every destroy call on
// the object.
struct Counted : lumen::LumBasic {
    int* destroyed;
    explicit Counted(int* d) : destroyed(d) {}
    void destroy() override {
        ++*destroyed;
        lumen::LumBasic::destroy();
    }
};

}  // namespace

TEST_F(UDocuments, LayoutsLoadByIdFolderAndRawPrefix) {
    struct Case {
        const char* id;
        const char* folder;
        const char* expect;
    } cases[] = {{"menu", "", "menu"},           {"raw:data/menu", "", "raw-menu"},
                 {"RAW:data/menu", "", "raw-menu"}, {"Raw:data/menu", "", "folder-menu"},
                 {"missing", "", "(null)"},      {"comment", "", "(null)"}};
    // Only "raw:" and "RAW:" leave out the asset folder, and the extension is still added. "Raw:"
    // in mixed case is no prefix, so "Raw:data" is looked for as a folder under assets/xml.
    for (const Case& c : cases) EXPECT_EQ(idOf(U::xml(c.id)), c.expect) << c.id;
    // The second argument names a subfolder here, whereas for U::xml below it is the file
    // extension.
    EXPECT_EQ(idOf(U::getXML("menu", "ui")), "ui-menu");
    EXPECT_EQ(idOf(U::getXML("menu")), "menu");
    EXPECT_EQ(idOf(U::xml("menu", "txt")), "txt");
    EXPECT_EQ(idOf(U::xml("menu", "xml", false)), "menu") << "the plain element is the same node";
    // The last argument replaces the whole asset folder and has to bring its own closing slash.
    EXPECT_EQ(idOf(U::xml("menu", "xml", true, "assets/xml/ui/")), "ui-menu");

    // the element outlives everything but its handle
    runtime::Ref<lumen::UXml> menu = U::xml("menu");
    EXPECT_STREQ(menu->node().first_child().name(), "a");

    // A broken layout throws instead of giving null as a missing one does. The message must carry
    // the path and the line so the file can be found and corrected.
    const std::string bad = errorOf([] { U::xml("bad"); });
    EXPECT_NE(bad.find("assets/xml/bad.xml"), std::string::npos) << bad;
    EXPECT_NE(bad.find("line 2"), std::string::npos) << bad;
}

TEST_F(UDocuments, JsonDocuments) {
    runtime::Dynamic levels = U::json("levels");
    ASSERT_TRUE(levels.isRecord());
    EXPECT_EQ(levels.rec().get("name").toString(), "x");
    EXPECT_TRUE(U::json("empty").isNull());
    // An empty and a missing document look the same to the caller: both are null.
    EXPECT_TRUE(U::json("missing").isNull());
    EXPECT_NE(errorOf([] { U::json("bad"); }).find("assets/json/bad.json"), std::string::npos);
}

TEST_F(UDocuments, WrittenFilesReadBackAndCopiesShareNothing) {
    pugi::xml_document doc;
    doc.load_string(R"(<panel w="10"><label text="a &amp; b"/></panel>)");
    // With default arguments the element is wrapped in a data element below an XML declaration, so
    // reading that file back would give data as the root and not panel.
    U::writeXml(doc.first_child(), "out.xml");
    EXPECT_EQ(runtime::readWholeFile("out.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<data>\n<panel w=\"10\"><label text=\"a &amp; b\"/></panel></data>");
    // With both flags off only the element itself is written, replacing the earlier content. The
    // reads below rely on this, since they expect panel as the root.
    U::writeXml(doc.first_child(), "out.xml", false, false);
    EXPECT_EQ(runtime::readWholeFile("out.xml"), "<panel w=\"10\"><label text=\"a &amp; b\"/></panel>");

    runtime::Ref<lumen::UXml> back = U::readXml("out.xml");
    ASSERT_TRUE(back);
    // The entity is decoded on reading, although the file holds it escaped.
    EXPECT_STREQ(back->node().child("label").attribute("text").value(), "a & b");
    EXPECT_TRUE(U::readAccess("out.xml"));
    EXPECT_FALSE(U::readXml("nothing.xml"));

    runtime::Ref<lumen::UXml> copy = U::copyXml(doc.first_child());
    // Changing the copy from 10 to 99 would show in the source document if the two shared a node.
    copy->node().attribute("w").set_value("99");
    EXPECT_STREQ(doc.first_child().attribute("w").value(), "10");
    EXPECT_STREQ(copy->node().child("label").attribute("text").value(), "a & b");
    EXPECT_EQ(U::copyAccess(doc.first_child())->node().attribute("w").as_int(), 10);

    // An empty node is refused before the file is opened, so no empty file is left behind.
    EXPECT_NE(errorOf([] { U::writeXml(pugi::xml_node(), "x.xml"); }), "(no error)");
    EXPECT_FALSE(fs::exists("x.xml"));
}

TEST(UDocumentHelpers, FieldsGridsAndSeparators) {
    runtime::Dynamic rec = runtime::Dynamic::record({{"a", 1}, {"n", runtime::Dynamic()}});
    // The default stands in for a missing field, not for a missing object: a null object gives
    // null.
    EXPECT_TRUE(U::field(runtime::Dynamic(), "a", 5).isNull());
    // A field that is present but null takes the default, just like an absent one.
    EXPECT_EQ(U::field(rec, "n", 5).toInt(), 5);
    EXPECT_EQ(U::field(rec, "missing", 5).toInt(), 5);
    EXPECT_EQ(U::field(rec, "a", 5).toInt(), 1);

    // Both corners are included, so 0 to 1 on each axis makes 2 * 2 = 4 points. They run row by
    // row, with x changing fastest.
    auto grid = U::getLocList(0, 0, 1, 1);
    ASSERT_EQ(grid.size(), 4u);
    const double expect[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(grid[i]->x, expect[i][0]);
        EXPECT_EQ(grid[i]->y, expect[i][1]);
        EXPECT_TRUE(grid[i]->_inPool == false);
    }
    // The points come from a pool and belong to the caller, who hands them back once done.
    for (auto& p : grid) p->put();
    // A lower bound above the upper one, here 2 to 1, gives an empty list and no error.
    EXPECT_TRUE(U::getLocList(2, 0, 1, 0).empty());

    EXPECT_EQ(U::slash(), "\\");
    EXPECT_EQ(U::endline(), "\r\n");
    EXPECT_EQ(U::fixSlash("a/b/c"), "a\\b\\c");
}

TEST(UDocumentHelpers, ClearsDestroyNestedListsDepthFirst) {
    int destroyed = 0;
    runtime::Dynamic inner = runtime::Dynamic::array(
        {runtime::Dynamic(runtime::make<Counted>(&destroyed)), runtime::Dynamic(runtime::make<Counted>(&destroyed))});
    runtime::Dynamic outer =
        runtime::Dynamic::array({runtime::Dynamic(runtime::make<Counted>(&destroyed)), inner, runtime::Dynamic(7)});
    // The count reaches 3 from one object in the outer list and two in the inner. The number 7 has
    // nothing to destroy and is passed over.
    U::clearArray(outer);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(outer.arr().length(), 0);
    // Lists are emptied in place, so other handles to the same list see it empty as well.
    EXPECT_EQ(inner.arr().length(), 0);

    // The test holds its own handle, so the object outlives the soft clear and can be used again
    // in the typed list below.
    runtime::Ref<Counted> kept = runtime::make<Counted>(&destroyed);
    runtime::Dynamic soft = runtime::Dynamic::array({runtime::Dynamic(kept)});
    U::clearArraySoft(soft);
    EXPECT_EQ(soft.arr().length(), 0);
    EXPECT_EQ(destroyed, 3) << "the soft clear destroys nothing";
    // Null lists and values with nothing to destroy, such as text, are accepted without effect.
    runtime::Dynamic none;
    U::clearArray(none);
    U::clearArraySoft(none);
    U::destroyThing(runtime::Dynamic());
    U::destroyThing(runtime::Dynamic("text"));

    std::vector<runtime::Ref<Counted>> typed{runtime::make<Counted>(&destroyed), kept};
    U::clearArray(typed);
    EXPECT_TRUE(typed.empty());
    // The typed list adds its new object and the kept one to the count: 3 + 2 = 5.
    EXPECT_EQ(destroyed, 5);
}

TEST(UDocumentHelpers, KeyNameTexts) {
    struct Case {
        const char* in;
        const char* out;
    } toShort[] = {{"escape", "EC"}, {"ESC", "EC"},        {"numplus", "N+"}, {"F1", "F1"},   {"a", "A"},
                   {"NULL", " "},    {"backslash", "\\"},  {"quote", "\""},   {"accent", "`"}, {"num7", "N7"},
                   {"TEN", "10"},    {"pagedown", "PD"},   {"up", "UP"}},
      toLong[] = {{"EC", "ESCAPE"}, {"n+", "NUMPLUS"}, {"N*", "NUMMULT"}, {"10", "TEN"}, {"", " "},
                  {" ", " "},       {"dn", "DOWN"},    {"`", "ACCENT"},   {"\\", "BACKSLASH"}, {"q", "Q"}};
    // Letter case is ignored on input, and a name with no short form comes back in capitals, so
    // "a" gives "A". "NULL" turns into a single space.
    for (const Case& c : toShort) EXPECT_EQ(U::getShortTextFromLumKeyText(c.in), c.out) << c.in;
    // This does not fully undo the short form: "escape" and "ESC" both shorten to "EC", which
    // expands to "ESCAPE", and a space stays a space instead of turning back into "NULL".
    for (const Case& c : toLong) EXPECT_EQ(U::getLumKeyTextFromShortText(c.in), c.out) << c.in;
}
