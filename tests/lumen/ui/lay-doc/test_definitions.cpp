// Resolving layout elements: default and named definitions, conditional changes, load
// conditions, variables and typed parameters.

#include <pugixml.hpp>

#include <cmath>

#include "LayoutFixture.hpp"
#include "lumen/addons/ui/interfaces/IFireTongue.hpp"

using lumen::LumUI;
using runtime::Dynamic;
using runtime::Ref;

namespace {

using laydoc::LayoutTest;

// Adds nothing to the fixture and only gives these tests a suite name. They rely on its game size
// of 1280 x 720.
class Definitions : public LayoutTest {};

// Lists the child elements in document order as "name:id", separated by spaces, so one comparison
// checks both which children a merge kept and their order. Text and comment nodes are skipped, and
// a child without an id shows as "name:".
std::string childNames(const pugi::xml_node& n) {
    std::string s;
    for (const pugi::xml_node& c : n.children())
        if (c.type() == pugi::node_element) s += std::string(s.empty() ? "" : " ") + c.name() + ":" + c.attribute("id").value();
    return s;
}

// Keeps a null result apart from an empty array, which prints as "[]". getParams uses both.
std::string paramsText(const Dynamic& d) { return d.isNull() ? "(null)" : d.toString(); }

struct Tongue : runtime::Object, lumen::IFireTongue {
    std::string locale = "en-US";
    std::string get(const std::string& flag, const std::string&, bool) override { return flag; }
    std::string getFont(const std::string& f) override { return f; }
    int32_t getFontSize(const std::string&, int32_t s) override { return s; }
    std::string get_locale() const override { return locale; }
};

}  // namespace

TEST_F(Definitions, DefaultsCombineSingleChildrenNamedDefinitionsAddEveryChild) {
    auto ui = layout(R"(<data>
        <default name="thing" color="red" size="8"><anchor id="d" x="1" y="2"/></default>
        <definition name="look" color="blue" id="lookid"><anchor id="def" y="5"/></definition>
    </data>)");
    // Default: one anchor with the attributes of both, the element's winning.
    auto e1 = doc(R"(<thing size="10"><anchor id="e" x="3"/></thing>)");
    // The element is merged over its default: size 10 replaces 8, colour red is taken over, and
    // the two anchors become one with x from the element and y from the default.
    Ref<lumen::UXml> r1 = ui->_loadThingGetInfo(e1->node());
    ASSERT_TRUE(r1);
    EXPECT_STREQ(r1->node().name(), "thing");
    EXPECT_STREQ(r1->node().attribute("color").value(), "red");
    EXPECT_STREQ(r1->node().attribute("size").value(), "10");
    EXPECT_EQ(childNames(r1->node()), "anchor:e");
    EXPECT_STREQ(r1->node().child("anchor").attribute("y").value(), "2");
    EXPECT_STREQ(r1->node().child("anchor").attribute("x").value(), "3");
    // Named definition: both anchors, the element's first; no name or id on the element
    // gives an empty name, while the definition's own id stays.
    auto e2 = doc(R"(<other use_def="LOOK"><anchor id="e"/><text id="t"/></other>)");
    // use_def="LOOK" finds the definition named "look", so this lookup ignores case, unlike the
    // lookup of a default by element name.
    Ref<lumen::UXml> r2 = ui->_loadThingGetInfo(e2->node());
    ASSERT_TRUE(r2);
    EXPECT_EQ(childNames(r2->node()), "text:t anchor:e anchor:def") << "the element's children reversed, then the definition's";
    EXPECT_STREQ(r2->node().attribute("color").value(), "blue");
    // The definition's name must not leak into the result. pugixml also reads a missing attribute
    // as "".
    EXPECT_STREQ(r2->node().attribute("name").value(), "");
    EXPECT_STREQ(r2->node().attribute("id").value(), "lookid");
    // Stored definitions are never changed by merging.
    EXPECT_EQ(childNames(ui->getDefinition("look")->node()), "anchor:def");
}

TEST_F(Definitions, AnElementWithoutDefinitionsOrChangesResolvesToItself) {
    auto ui = layout("<data/>");
    auto e = doc(R"(<thing a="1"><load_if/></thing>)");
    Ref<lumen::UXml> r = ui->_loadThingGetInfo(e->node());
    ASSERT_TRUE(r);
    // The very same node comes back, not a copy. The empty load_if holds and does not count as a
    // change.
    EXPECT_EQ(r->node(), e->node());
    // A definition that is missing is no error.
    auto e2 = doc(R"(<thing use_def="nowhere"/>)");
    EXPECT_EQ(ui->_loadThingGetInfo(e2->node())->node(), e2->node());
}

TEST_F(Definitions, TheDefaultIsFoundByTheElementNameAsWritten) {
    auto ui = layout(R"(<data><default name="button" w="1"/></data>)");
    EXPECT_STREQ(ui->_loadThingGetInfo(doc("<button/>")->node())->node().attribute("w").value(), "1");
    // No default is merged in for the capitalised name, so the attribute is missing and reads as
    // "".
    EXPECT_STREQ(ui->_loadThingGetInfo(doc("<Button/>")->node())->node().attribute("w").value(), "");
}

TEST_F(Definitions, LookupsClimbTheParentsBeforeTheIncludeForm) {
    auto outer = layout(R"(<data><definition name="a" from="outer"/></data>)");
    // Put straight into the index under the prefixed key, so that both layouts can hold an include
    // form of the same name.
    outer->_definition_index->emplace("include:b", doc(R"(<definition from="outer-include"/>)"));
    // createUI makes the outer layout the parent, which is where lookups go on when the inner one
    // has no plain key.
    Ref<LumUI> inner = outer->createUI(doc(R"(<data><definition name="c" from="inner"/></data>)"));
    inner->_definition_index->emplace("include:b", doc(R"(<definition from="inner-include"/>)"));
    inner->_definition_index->emplace("include:a", doc(R"(<definition from="inner-include-a"/>)"));
    auto from = [&](const std::string& key) {
        Ref<lumen::UXml> d = inner->getDefinition(key);
        return d ? std::string(d->node().attribute("from").value()) : std::string("(none)");
    };
    EXPECT_EQ(from("a"), "outer") << "a plain key anywhere up the chain wins over an include";
    EXPECT_EQ(from("c"), "inner");
    // Neither layout has a plain "b". The outer one's include form is reached before the inner
    // one's own, although the search began at the inner layout.
    EXPECT_EQ(from("b"), "outer-include") << "the outer include wins";
    EXPECT_EQ(from("include:b"), "inner-include") << "an include key as such is found here first";
    EXPECT_EQ(from("include:zz"), "(none)") << "no doubled prefix";
    // With the parents left out, the outer layout's plain "a" is not seen and the search falls
    // through to the include form.
    EXPECT_STREQ(inner->getDefinition("a", false)->node().attribute("from").value(), "inner-include-a")
        << "not recursive: this layout's own include form";
}

TEST_F(Definitions, LoadConditions) {
    auto ui = layout(R"(<data><variable id="lives" value="3"/><variable id="mode" value="hard"/></data>)");
    // The game's aspect ratio is 1280 / 720 = 1.778. Against 1.6 the difference is 0.178, outside
    // a tolerance of 0.1 and inside 0.2; against 2.0 it is 0.222 on the narrow side, which
    // tolerance_minus="0.1" refuses. A resolution difference equal to the tolerance still passes:
    // 720 - 700 = 20. is="false" turns the result of a test round, but with no test present the
    // condition holds anyway. Typed comparisons use numbers, so with lives at 3, "lives>=2" holds
    // and "lives>=4" does not.
    struct Case {
        const char* conditions;
        bool holds;
    } cases[] = {
        {R"(is="false")", true},  // no test present
        {R"(aspect_ratio="1.6")", true},  // no tolerance: always matches
        {R"(aspect_ratio="1.6" tolerance="0.1")", false},
        {R"(aspect_ratio="1.6" tolerance="0.1" is="false")", true},
        {R"(aspect_ratio="1.6" tolerance="0.2")", true},
        {R"(aspect_ratio="1.6" tolerance_plus="0.1")", false},  // the game is wider than wanted
        {R"(aspect_ratio="1.6" tolerance_minus="0.1")", true},  // only narrower games are limited
        {R"(aspect_ratio="2.0" tolerance_minus="0.1")", false},
        {R"(resolution="1280,720")", true},
        {R"(resolution="1280,700")", false},
        {R"(resolution="1280,700" tolerance="0,20")", true},
        {R"(haxedef="Windows")", true},
        {R"(haxedef="linux")", false},
        {R"(haxedef="linux" value="false")", true},
        {R"(variable="lives>=2" type="int")", true},
        {R"(variable="lives>=4" type="int")", false},
        {R"(variable="mode!=easy")", true},
        {R"(variable="mode==hard")", true},
        {R"(variable="mode=hard" is="false")", false},
        {R"(variable="nothing here")", true},  // no operator: counts as holding
        {R"(variable="missing==")", true},      // a missing variable compares as ""
        {R"(variable="mode==")", false},
        {R"(variable="mode==hard==hard")", true},  // two operators: does not parse
        {R"(variable="mode == hard")", false},     // the spaces belong to the name and value
    };
    // Each condition is checked at three levels: the load_if alone, an element that contains it,
    // and the resolving of that element, which gives null when the condition fails.
    for (const Case& c : cases) {
        auto cond = doc(std::string("<load_if ") + c.conditions + "/>");
        EXPECT_EQ(ui->_loadTestSub(cond->node()), c.holds) << c.conditions;
        auto el = doc(std::string("<thing><load_if ") + c.conditions + "/></thing>");
        EXPECT_EQ(ui->_loadTest(el->node()), c.holds) << c.conditions;
        EXPECT_EQ(ui->_loadThingGetInfo(el->node()) != nullptr, c.holds) << c.conditions;
    }
}

TEST_F(Definitions, OnlyEmptyLoadIfChildrenAreConditionsOfTheirParent) {
    auto ui = layout("<data/>");
    EXPECT_FALSE(ui->_loadTest(doc(R"(<a><load_if haxedef="linux"/></a>)")->node()));
    // A load_if with content, be it an element or text, guards that content and says nothing about
    // its parent.
    EXPECT_TRUE(ui->_loadTest(doc(R"(<a><load_if haxedef="linux"><b/></load_if></a>)")->node()));
    EXPECT_TRUE(ui->_loadTest(doc(R"(<a><load_if haxedef="linux">text</load_if></a>)")->node()));
    // The first failing set decides; an element named load_if tests itself too.
    EXPECT_FALSE(ui->_loadTest(doc(R"(<a><load_if/><load_if haxedef="linux"/></a>)")->node()));
    EXPECT_FALSE(ui->_loadTest(doc(R"(<load_if haxedef="linux"/>)")->node()));
    // Conditions from the default count too: the test runs after the merge. (The default is
    // registered before the variable exists, so its condition held then.)
    auto withDefault = layout(R"(<data><default name="a"><load_if variable="v=="/></default>
                                        <variable name="v" value="1"/></data>)");
    // Shows that the default really was registered. Without it the null below would have to come
    // from something else.
    ASSERT_TRUE(withDefault->getDefinition("default:a"));
    // "v==" holds only while v is empty or missing. The variable is now "1", so the condition
    // merged in from the default fails and the element is refused.
    EXPECT_EQ(withDefault->_loadThingGetInfo(doc("<a/>")->node()), nullptr);
    // An element of another name does not get the default and so is not touched by its condition.
    EXPECT_TRUE(withDefault->_loadThingGetInfo(doc("<b/>")->node()));
}

TEST_F(Definitions, ParseVarValue) {
    // A null variable marks a text that must not parse. Longer operators have to be tried before
    // the shorter ones inside them: "a!==b" splits at "!==", not at "!=" with "=b" left over, and
    // "a<=2" does not give "<" with the value "=2". Spaces stay part of the name and the value,
    // and an empty value is allowed while a second operator is not.
    struct Case {
        const char* text;
        const char* variable;
        const char* op;
        const char* value;
    } cases[] = {
        {"a!==b", "a", "!==", "b"}, {"a==b", "a", "==", "b"}, {"a!=b", "a", "!=", "b"}, {"a<=2", "a", "<=", "2"},
        {"a>=2", "a", ">=", "2"},   {"a=b", "a", "=", "b"},   {"a<2", "a", "<", "2"},   {"a>2", "a", ">", "2"},
        {"a==", "a", "==", ""},     {" a = b", " a ", "=", " b"},
        {"a==b==c", nullptr, nullptr, nullptr}, {"plain", nullptr, nullptr, nullptr}, {"", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        std::optional<LumUI::VarValue> v = LumUI::parseVarValue(c.text);
        if (!c.variable) {
            EXPECT_FALSE(v) << c.text;
            // There is no value to look into, so the checks below must be skipped.
            continue;
        }
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(v->variable, c.variable) << c.text;
        EXPECT_EQ(v->op, c.op) << c.text;
        EXPECT_EQ(v->value, c.value) << c.text;
    }
}

TEST_F(Definitions, VariablesComeFromTheConstructorTheDocumentAndTheParents) {
    LumUI::Variables given{{"from_ctor", "1"}, {"shared", "ctor"}};
    auto ui = layout(R"(<data><variable name="shared" value="doc"/><variable id="empty"/>
                            <variable value="nameless"/></data>)",
                     &given);
    // The layout took its own copy, so changing the caller's map afterwards has no effect on it.
    given["from_ctor"] = "changed later";
    EXPECT_EQ(ui->getVariable("from_ctor").value_or("(none)"), "1");
    // The document is loaded after the constructor's variables are in place and replaces a value
    // of the same name.
    EXPECT_EQ(ui->getVariable("shared").value_or("(none)"), "doc");
    // A variable without a value is stored as "". The "(none)" fallback tells that apart from one
    // that does not exist.
    EXPECT_EQ(ui->getVariable("empty").value_or("(none)"), "");
    // from_ctor, shared and empty. The variable without a name or id is not stored.
    EXPECT_EQ(ui->_variable_index->size(), 3u);
    // A second load keeps the variables.
    ui->load(doc("<data/>"));
    EXPECT_EQ(ui->getVariable("shared").value_or("(none)"), "doc");
    Ref<LumUI> child = ui->createUI(doc("<data/>"));
    EXPECT_EQ(child->getVariable("shared").value_or("(none)"), "doc");
    // The child has no variables of its own, so without the parents there is nothing to find.
    EXPECT_FALSE(child->getVariable("shared", false));
    EXPECT_TRUE(child->checkVariable("from_ctor", "1", "int"));
    // Without an operator the check is for equality, and "!=" turns the same comparison round.
    EXPECT_FALSE(child->checkVariable("from_ctor", "1", "int", "!="));
    // A missing variable compares as an empty string, the same rule the load conditions follow.
    EXPECT_TRUE(child->checkVariable("nothing", "", "string"));
}

TEST_F(Definitions, ConditionalChangesByLocalePlatformAndWindow) {
    const char* text = R"(<thing a="0" b="0" c="0" d="0">
        <locale name="EN-us"><change a="locale"/></locale>
        <locale name="fr-fr"><change a="french"/></locale>
        <haxedef name="desktop"><change b="desktop" c="desktop"/></haxedef>
        <haxedef name="linux"><change b="linux"/></haxedef>
        <window name="1280,720"><change c="window"/><change d="second"/></window>
    </thing>)";
    auto ui = layout("<data/>");
    auto e = doc(text);
    Ref<lumen::UXml> r = ui->applyNodeConditionals(e->node());
    // A change applies to a copy, so the result must be a different node from the element as
    // written.
    ASSERT_NE(r->node(), e->node());
    EXPECT_STREQ(r->node().attribute("a").value(), "0") << "no tongue: locales are ignored";
    // Only the desktop block applies. The linux block comes later in the document and would have
    // replaced the value had it matched.
    EXPECT_STREQ(r->node().attribute("b").value(), "desktop");
    EXPECT_STREQ(r->node().attribute("c").value(), "window") << "window changes come last";
    EXPECT_STREQ(r->node().attribute("d").value(), "second");
    EXPECT_TRUE(r->node().child("locale")) << "the conditional children stay";
    EXPECT_STREQ(e->node().attribute("b").value(), "0") << "the element as written is untouched";
    auto tongue = runtime::make<Tongue>();
    auto withTongue = keep(runtime::make<LumUI>(nullptr, nullptr, nullptr, tongue.get()));
    // "EN-us" in the document matches the locale "en-US", so case is ignored.
    EXPECT_STREQ(withTongue->applyNodeConditionals(e->node())->node().attribute("a").value(), "locale");
    tongue->locale = "fr-FR";
    // The same layout and element now give the other change, so the locale is read at each call
    // and nothing is kept from the one before.
    EXPECT_STREQ(withTongue->applyNodeConditionals(e->node())->node().attribute("a").value(), "french");
    auto plain = doc(R"(<thing><change a="1"/></thing>)");
    // A change that stands outside a locale, haxedef or window block is not applied, and the
    // element comes back as it is.
    EXPECT_EQ(ui->applyNodeConditionals(plain->node())->node(), plain->node());
}

TEST_F(Definitions, ParamsAreTypedAndSortedStably) {
    // Colours come out as signed 32-bit numbers: 0xFF00FF00 is -16711936, and red, 0xFFFF0000, is
    // -65536. An int that does not parse gives null and keeps its place, while a param without a
    // type or value is dropped. If all are dropped the result is an empty array, but with no param
    // child at all it is null. Params without a sort come before sort="2" and keep their order
    // among themselves: 5, 6, 7 becomes 6, 7, 5.
    struct Case {
        const char* params;
        const char* expect;
    } cases[] = {
        {R"(<param type="int" value="1"/><param type="int" value="2"/>)", "[1,2]"},
        {R"(<param type="int" value="2" sort="1"/><param type="int" value="1" sort="0"/>)", "[1,2]"},
        {R"(<param type="Bool" value="TRUE"/><param type="boolean" value="0"/><param type="bool" value="1"/>)",
         "[true,false,true]"},
        {R"(<param type="float" value="2.5"/><param type="int" value="x"/><param type="string" value=" s "/>)",
         "[2.5,null, s ]"},
        {R"(<param type="hex" value="0xFF00FF00"/><param type="color" value="red"/>)", "[-16711936,-65536]"},
        {R"(<param type="other" value="kept"/><param value="no type"/><param type="int"/>)", "[kept]"},
        {R"(<param type="int" value="5" sort="2"/><param type="int" value="6"/><param type="int" value="7"/>)",
         "[6,7,5]"},
        {R"(<param/>)", "[]"},
        {R"(<other/>)", "(null)"},
    };
    for (const Case& c : cases) {
        auto e = doc(std::string("<thing>") + c.params + "</thing>");
        EXPECT_EQ(paramsText(LumUI::getParams(e->node())), c.expect) << c.params;
    }
    Dynamic nan = LumUI::getParams(doc(R"(<t><param type="float" value="x"/></t>)")->node());
    // A float that does not parse becomes NaN, where an int becomes null.
    EXPECT_TRUE(std::isnan(nan.arr().items[0].toFloat()));
}

TEST_F(Definitions, ParamsMergedWithADefinitionComeReversedUnlessSorted) {
    auto ui = layout(R"(<data><definition name="d"/></data>)");
    auto e = doc(R"(<b use_def="d"><param type="int" value="1"/><param type="int" value="2"/></b>)");
    // The definition is empty, but using it still causes a merge, which reverses the element's
    // children. The params are then read as 2, 1.
    EXPECT_EQ(paramsText(LumUI::getParams(ui->_loadThingGetInfo(e->node())->node())), "[2,1]");
    auto sorted = doc(R"(<b use_def="d"><param type="int" value="1" sort="0"/><param type="int" value="2" sort="1"/></b>)");
    // The merge reverses these as well, and sorting by 0 and 1 restores the order. Params whose
    // order matters need a sort once a definition is involved.
    EXPECT_EQ(paramsText(LumUI::getParams(ui->_loadThingGetInfo(sorted->node())->node())), "[1,2]");
}

TEST_F(Definitions, AColourParamThatDoesNotParseEndsTheCall) {
    auto e = doc(R"(<b><param type="color" value="notacolour"/></b>)");
    try {
        // Unlike an int or float that does not parse, a bad colour throws, so the caller gets no
        // array at all.
        LumUI::getParams(e->node());
        // Reached only when nothing was thrown. Without it the test would pass in silence.
        FAIL() << "no error";
    } catch (const runtime::Exception& ex) {
        EXPECT_EQ(ex.value().toString(), "U.parseHex() unable to parse hex String notacolour");
    }
}
