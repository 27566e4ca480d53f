/*
 * Runs console commands as text and checks their results, what reaches the engine log, the aliases
 * commands can use and the order of field lists. The console keeps its parser and interpreter in
 * statics, and the engine log is global too, so the fixture swaps in a recording log, initialises
 * the console for each test and puts things back afterwards. Two small reflected classes supply
 * fields and accessors with known names. Errors are compared as text, either as logged by a whole
 * command or as thrown by the single steps behind it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iscript/Expr.hpp"
#include "iscript/Parser.hpp"
#include "iscript/Printer.hpp"
#include "lumen/LumG.hpp"
#include "lumen/math/LumPoint.hpp"
#include "lumen/system/debug/console/ConsoleUtil.hpp"
#include "lumen/system/debug/log/LogStyle.hpp"
#include "lumen/system/frontEnds/LogFrontEnd.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Exception.hpp"
#include "runtime/Reflect.hpp"

using lumen::ConsoleInterp;
using lumen::ConsoleUtil;
using runtime::Dynamic;
namespace Reflect = runtime::Reflect;
using Names = std::vector<std::string>;

namespace {
// Calls a method by its reflected name, as a script would, so a method missing from the class's
// registration shows up here.
Dynamic call(const Dynamic& o, const char* method, std::vector<Dynamic> args = {}) {
    return Reflect::callMethod(o, method, runtime::Args(args));
}
}  // namespace

namespace {

// A class that reports x, get_x, set_x, get_y, set_y and z, in this order; its `clamped`
// property stores at most 100.
class ConsoleProbe : public runtime::Object {
    RT_CLASS(ConsoleProbe)
public:
    // y_ is not registered, so reflection sees y only through its accessors.
    double x = 0, z = 0, y_ = 0;
    int32_t clamped_ = 0;
    double get_x() const { return x; }
    double set_x(double v) { return x = v; }
    double get_y() const { return y_; }
    double set_y(double v) { return y_ = v; }
    int32_t get_clamped() const { return clamped_; }
    // The setter returns what it stored, 100 for 500; the property write test shows that a
    // command's value is the one it assigned instead.
    int32_t set_clamped(int32_t v) { return clamped_ = v > 100 ? 100 : v; }
};

// Registers `clamped` over accessors inherited from the base. The base does not register it, so
// the name is listed for this class alone.
class ConsoleProbeChild : public ConsoleProbe {
    RT_CLASS(ConsoleProbeChild)
public:
    int32_t own = 0;
};

}  // namespace

RT_REFLECT(ConsoleProbe, "test.console.ConsoleProbe", void) {
    // The three shapes a field listing has to fold: x is a field with accessors as well, y has
    // accessors only, z is a bare field.
    b.field("x", &ConsoleProbe::x)
        .method("get_x", &ConsoleProbe::get_x)
        .method("set_x", &ConsoleProbe::set_x, runtime::arg("v"))
        .method("get_y", &ConsoleProbe::get_y)
        .method("set_y", &ConsoleProbe::set_y, runtime::arg("v"))
        .field("z", &ConsoleProbe::z);
}
// Naming the base class here is what brings its x, y and z into the listing of this one.
RT_REFLECT(ConsoleProbeChild, "test.console.ConsoleProbeChild", ConsoleProbe) {
    b.field("own", &ConsoleProbeChild::own)
        .property("clamped", &ConsoleProbe::get_clamped, &ConsoleProbe::set_clamped)
        .method("get_clamped", &ConsoleProbe::get_clamped)
        .method("set_clamped", &ConsoleProbe::set_clamped, runtime::arg("v"));
}

namespace {

// Keeps what reaches the engine log instead of dropping it.
class RecordingLog : public lumen::LogFrontEnd {
public:
    // The style is kept as the value passed in, so a test can tell the shared console style from
    // an equal copy.
    struct Entry {
        Dynamic data, style;
        bool fireOnce;
    };
    std::vector<Entry> advancedCalls;
    std::vector<std::string> errors;
    // The base class is not called, here or in error(), so entries end up in these lists and
    // nowhere else.
    void advanced(const Dynamic& data, const Dynamic& style, bool fireOnce) override {
        advancedCalls.push_back({data, style, fireOnce});
    }
    void error(const Dynamic& data) override { errors.push_back(data.toString()); }
};

// Each test gets a new recording log and a new parser and interpreter, so no alias or local is
// carried from one test to the next.
class ConsoleUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the log is replaced, as TearDown needs it to give the engine its own log
        // back.
        oldLog_ = lumen::LumG::log;
        log = runtime::make<RecordingLog>();
        lumen::LumG::log = log;
        ConsoleUtil::init();
    }
    void TearDown() override {
        lumen::LumG::log = oldLog_;
        // Dropping both leaves the console as it is before init and lets go of the objects its
        // aliases held.
        ConsoleUtil::parser = nullptr;
        ConsoleUtil::interp = nullptr;
    }

    // Trees are compared by their printed text, which is equal for equal code whichever parser
    // made them.
    static std::string printed(const runtime::Ref<iscript::Expr>& e) { return iscript::Printer::toString(e.get()); }
    static Dynamic consoleClass() { return Dynamic::classValue(&ConsoleUtil::staticClass()); }
    // The thrown value's text, or "" when nothing was thrown.
    template <class F>
    static std::string thrownText(F&& f) {
        // An interpreter error is written with its origin and line, such as "iscript:1: ...";
        // another thrown value gives its own text. Exceptions of other C++ types pass through and
        // fail the test.
        try {
            f();
        } catch (const runtime::Exception& ex) {
            const iscript::Error* err = iscript::errorOf(ex);
            return err ? err->toString() : ex.value().toString();
        }
        return "";
    }

    runtime::Ref<RecordingLog> log;

private:
    runtime::Ref<lumen::LogFrontEnd> oldLog_;
};

TEST_F(ConsoleUtilTest, ParseCommandDropsOneTrailingSemicolon) {
    // Parses its text exactly as given, so it shows what the console's parser should have been
    // handed once it has dropped a semicolon.
    iscript::Parser direct;
    EXPECT_EQ(printed(ConsoleUtil::parseCommand("a.b(1)")), printed(ConsoleUtil::parseCommand("a.b(1);")));
    // Two go as one: the rest is the text "x;", one statement.
    EXPECT_EQ(printed(ConsoleUtil::parseCommand("x;;")), printed(direct.parseString("x;")));
    // Several statements make one block.
    auto block = ConsoleUtil::parseCommand("var a = 1; a + 2");
    // A command of several statements becomes one block, which is why its locals end with it, as
    // the next test shows.
    EXPECT_EQ(block->e.kind, iscript::ExprKind::EBlock);
    EXPECT_EQ(printed(block), printed(direct.parseString("var a = 1; a + 2")));
    // The console's parser takes quoted field names and type annotations.
    EXPECT_NO_THROW(ConsoleUtil::parseCommand("{\"quoted\": 1}"));
    EXPECT_NO_THROW(ConsoleUtil::parseCommand("function(a:Int):Int return a"));
}

TEST_F(ConsoleUtilTest, LocalsOfOneStatementCommandsStayAndBlockLocalsGo) {
    // A declaration has no value of its own, so the command gives null; the variable is there for
    // the next command.
    EXPECT_TRUE(ConsoleUtil::runCommand("var a = 3").isNull());
    EXPECT_EQ(ConsoleUtil::runCommand("a"), Dynamic(3));

    // Two statements make a block: b is known to the second one and gone when the block ends.
    EXPECT_EQ(ConsoleUtil::runCommand("var b = 4; b"), Dynamic(4));
    // The failed lookup gives null and one log entry, not an exception.
    EXPECT_TRUE(ConsoleUtil::runCommand("b").isNull());
    ASSERT_EQ(log->errors.size(), 1u);
    EXPECT_EQ(log->errors[0], "iscript:1: Unknown variable: b");

    // Locals first (b too, without a value now), then the globals.
    Names globals = ConsoleUtil::interp->getGlobals();
    EXPECT_EQ(globals, (Names{"a", "b", "false", "null", "trace", "true"}));
    Dynamic byName = call(Dynamic::instance(ConsoleUtil::interp.get()), "getGlobals");
    ASSERT_TRUE(byName.isArray());
    // Two locals and four built-ins. By name the list arrives as a script array, not as a C++
    // vector.
    EXPECT_EQ(byName.arr().length(), 6);
    EXPECT_EQ(byName.arr().get(0), Dynamic("a"));
}

TEST_F(ConsoleUtilTest, MalformedOrFailingLinesGoToTheLogAndTheConsoleGoesOn) {
    struct Case {
        const char* line;
        const char* logged;
    };
    // The first two fail while parsing, the next two while running, and the last throws a value of
    // its own, which is logged without the interpreter's prefix.
    const Case cases[] = {
        {"1 +", "iscript:1: Unexpected token: \"<eof>\""},
        {"\"open", "iscript:1: Unterminated string"},
        {"nothing.here", "iscript:1: Unknown variable: nothing"},
        {"null.field", "iscript:1: Invalid access to field field"},
        {"throw 'own text'", "own text"},
    };
    for (const Case& c : cases) {
        // Cleared for each line, so the count of one below belongs to this line.
        log->errors.clear();
        Dynamic result;
        EXPECT_NO_THROW(result = ConsoleUtil::runCommand(c.line)) << c.line;
        EXPECT_TRUE(result.isNull()) << c.line;
        ASSERT_EQ(log->errors.size(), 1u) << c.line;
        EXPECT_EQ(log->errors[0], c.logged) << c.line;
        // A failed line must leave the parser and interpreter fit for the next command.
        EXPECT_EQ(ConsoleUtil::runCommand("1 + 1"), Dynamic(2)) << "after " << c.line;
    }
    // The building blocks still hand the interpreter's error to their caller.
    EXPECT_EQ(thrownText([] { ConsoleUtil::parseCommand("1 +"); }), "iscript:1: Unexpected token: \"<eof>\"");
}

TEST_F(ConsoleUtilTest, AliasesForObjects) {
    auto point = runtime::make<lumen::LumPoint>(1, 2);
    ConsoleUtil::registerObject("pt", Dynamic(point));
    // 5 + 2. The alias stands for the object itself, so the write shows in the C++ point as well.
    EXPECT_EQ(ConsoleUtil::runCommand("pt.x = 5; pt.x + pt.y"), Dynamic(7));
    EXPECT_EQ(point->x, 5);

    // Records, texts, arrays and classes are objects too.
    ConsoleUtil::registerObject("rec", Dynamic::record({{"n", 9}}));
    ConsoleUtil::registerObject("word", Dynamic("hello"));
    ConsoleUtil::registerObject("list", Dynamic::array({1, 2, 3}));
    ConsoleUtil::registerObject("Console", consoleClass());
    EXPECT_EQ(ConsoleUtil::runCommand("rec.n"), Dynamic(9));
    EXPECT_EQ(ConsoleUtil::runCommand("word.length"), Dynamic(5));
    EXPECT_EQ(ConsoleUtil::runCommand("list[2]"), Dynamic(3));
    // Through an alias of the class, a command reaches its static methods.
    EXPECT_EQ(ConsoleUtil::runCommand("Console.sortFields(['b', 'a'])[0]"), Dynamic("a"));

    // Numbers, booleans and functions are ignored without a word.
    ConsoleUtil::registerObject("num", Dynamic(4));
    ConsoleUtil::registerObject("flag", Dynamic(true));
    ConsoleUtil::registerObject("fn", Dynamic::function([](runtime::Args) { return Dynamic(1); }));
    EXPECT_TRUE(log->errors.empty());
    // The ignored names were never set, so each lookup fails as an unknown variable and logs one
    // error, three together.
    for (const char* alias : {"num", "flag", "fn"}) EXPECT_TRUE(ConsoleUtil::runCommand(alias).isNull());
    EXPECT_EQ(log->errors.size(), 3u);

    // Null makes the alias known; any earlier value, built-ins included, is replaced.
    log->errors.clear();
    ConsoleUtil::registerObject("nothing", Dynamic());
    // Null as well, but with no error logged: a name registered with null is known, unlike the
    // three above.
    EXPECT_TRUE(ConsoleUtil::runCommand("nothing").isNull());
    ConsoleUtil::registerObject("true", Dynamic("replaced"));
    // A built-in is an ordinary entry that can be overwritten; the change ends with this
    // interpreter.
    EXPECT_EQ(ConsoleUtil::runCommand("true"), Dynamic("replaced"));
    EXPECT_TRUE(log->errors.empty());
}

TEST_F(ConsoleUtilTest, AliasesForFunctions) {
    // Counts calls of the first function only: twice(21), and twice(2) after the ignored
    // registration. The replacement does not count, hence 2 at the end.
    int calls = 0;
    ConsoleUtil::registerFunction("twice", Dynamic::function([&](runtime::Args a) {
                                      ++calls;
                                      return Dynamic(a[0].toInt() * 2);
                                  }));
    EXPECT_EQ(ConsoleUtil::runCommand("twice(21)"), Dynamic(42));
    ConsoleUtil::registerFunction("twice", Dynamic::record());  // not a function: ignored
    EXPECT_EQ(ConsoleUtil::runCommand("twice(2)"), Dynamic(4));
    ConsoleUtil::registerFunction("twice", Dynamic::function([](runtime::Args) { return Dynamic("new"); }));
    EXPECT_EQ(ConsoleUtil::runCommand("twice(2)"), Dynamic("new"));
    EXPECT_EQ(calls, 2);
}

TEST_F(ConsoleUtilTest, OutputGoesToTheEngineLogInTheConsoleStyle) {
    ConsoleUtil::log(Dynamic("plain"));
    // A command reaching the log through an alias of the static.
    ConsoleUtil::registerFunction("print", Reflect::field(consoleClass(), "log"));
    ConsoleUtil::runCommand("print('from a command')");
    ASSERT_EQ(log->advancedCalls.size(), 2u);
    for (const auto& call : log->advancedCalls) {
        // The logged value is wrapped in an array of one, the form in which the engine log takes
        // its data.
        ASSERT_TRUE(call.data.isArray());
        EXPECT_EQ(call.data.arr().length(), 1);
        // Compares pointers: it has to be the shared console style itself.
        EXPECT_EQ(call.style.as<lumen::LogStyle>(), lumen::LogStyle::CONSOLE.get());
        EXPECT_FALSE(call.fireOnce);
    }
    EXPECT_EQ(log->advancedCalls[0].data.arr().get(0), Dynamic("plain"));
    EXPECT_EQ(log->advancedCalls[1].data.arr().get(0), Dynamic("from a command"));
    EXPECT_EQ(lumen::LogStyle::CONSOLE->prefix, "> ");
}

TEST_F(ConsoleUtilTest, FieldListsInConsoleOrder) {
    // A class lists its static methods and fields together, in one alphabetical order.
    EXPECT_EQ(ConsoleUtil::getFields(consoleClass()),
              (Names{"getFields", "init", "interp", "log", "parseCommand", "parser", "registerFunction",
                     "registerObject", "runCommand", "runExpr", "sortFields"}));
    // An enumeration lists its constructors.
    const runtime::EnumInfo* layout = runtime::Type::resolveEnum("lumen.system.debug.LumDebuggerLayout");
    ASSERT_NE(layout, nullptr);
    // The constructors come sorted by name, not in the order of their numbers.
    EXPECT_EQ(ConsoleUtil::getFields(Dynamic::enumType(layout)),
              (Names{"BIG", "LEFT", "MICRO", "RIGHT", "STANDARD", "TOP"}));
    // Accessors fold into their property: x is listed, y only through get_y/set_y.
    auto probe = runtime::make<ConsoleProbe>();
    EXPECT_EQ(ConsoleUtil::getFields(Dynamic(probe)), (Names{"x", "y", "z"}));
    // A subclass adds its own names after the base's; clamped is declared and has accessors.
    auto child = runtime::make<ConsoleProbeChild>();
    // After the names of both classes are joined, the whole list is sorted, so the base's names
    // are not kept as a group.
    EXPECT_EQ(ConsoleUtil::getFields(Dynamic(child)), (Names{"clamped", "own", "x", "y", "z"}));
    // Values without fields.
    const Dynamic none[] = {Dynamic(), Dynamic(3), Dynamic(2.5), Dynamic(false), layout->value(3),
                            Dynamic::function([](runtime::Args) { return Dynamic(); })};
    // The list includes a single value of the enumeration: the type has constructors to list, one
    // value of it has nothing.
    for (const Dynamic& v : none) EXPECT_TRUE(ConsoleUtil::getFields(v).empty()) << v.toString();
    // A record lists its own fields.
    EXPECT_EQ(ConsoleUtil::getFields(Dynamic::record({{"b", 1}, {"_a", 2}, {"a", 3}})), (Names{"a", "b", "_a"}));
}

TEST_F(ConsoleUtilTest, SortFieldsPutsUnderscoreNamesLast) {
    struct Case {
        Names in, out;
    };
    // Names compare without regard to case, so "A" comes before "b", and names equal that way keep
    // their given order: {"B", "b"} and {"b", "B"} both come back unchanged. Underscore names
    // follow as a group, where "__x" precedes "_a" because an underscore sorts before a letter.
    const Case cases[] = {
        {{"b", "_a", "A", "c", "__x"}, {"A", "b", "c", "__x", "_a"}},
        {{"B", "b"}, {"B", "b"}},
        {{"b", "B"}, {"b", "B"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        Names given = c.in;
        EXPECT_EQ(ConsoleUtil::sortFields(given), c.out);
        EXPECT_EQ(given, c.in);  // the given list stays as it was
    }
    // By name, a new list comes back.
    Dynamic list = Dynamic::array({"b", "_a", "A"});
    Dynamic sorted = call(consoleClass(), "sortFields", {list});
    ASSERT_TRUE(sorted.isArray());
    // A different identity shows that sorting did not happen in the caller's array.
    EXPECT_NE(sorted.identity(), list.identity());
    EXPECT_EQ(sorted.toString(), "[A,b,_a]");
    EXPECT_EQ(list.toString(), "[b,_a,A]");
}

TEST_F(ConsoleUtilTest, FieldAccessOnNullAndPropertyWrites) {
    // EInvalidAccess carries the field name, whatever it is.
    for (const char* command : {"var o = null; o.x", "var o = null; o.noSuchFieldAnywhere = 1"}) {
        auto e = ConsoleUtil::parseCommand(command);
        try {
            ConsoleUtil::runExpr(e.get());
            ADD_FAILURE() << command;
        } catch (const runtime::Exception& ex) {
            const iscript::Error* err = iscript::errorOf(ex);
            ASSERT_NE(err, nullptr);
            EXPECT_EQ(err->e.kind, iscript::ErrorKind::EInvalidAccess);
            // The expected name follows from the command: the write names noSuchFieldAnywhere, the
            // read names x.
            EXPECT_EQ(err->e.text, std::string(command).find("noSuch") != std::string::npos ? "noSuchFieldAnywhere" : "x");
        }
    }
    // Calls the interpreter's own field read directly, without a parsed command, to see the same
    // refusal of a null object.
    auto interp = Dynamic::instance(ConsoleUtil::interp.get());
    EXPECT_NE(thrownText([&] { call(interp, "get", {Dynamic(), Dynamic("f")}); }).find("Invalid access"),
              std::string::npos);

    // Writes go through the setter, and the command sees the value it wrote.
    auto child = runtime::make<ConsoleProbeChild>();
    ConsoleUtil::registerObject("probe", Dynamic(child));
    // The command's value is the assigned 500, while the setter keeps 100; a later read gives 100.
    EXPECT_EQ(ConsoleUtil::runCommand("probe.clamped = 500"), Dynamic(500));
    EXPECT_EQ(child->clamped_, 100);
    EXPECT_EQ(ConsoleUtil::runCommand("probe.clamped"), Dynamic(100));
}

TEST_F(ConsoleUtilTest, ToArrayWalksAnyIterator) {
    // The count is handed out before it is lowered, so next gives 3, 2, 1 and hasNext then says no
    // at 0.
    int left = 3;
    Dynamic it = Dynamic::record({
        {"hasNext", Dynamic::function([&](runtime::Args) { return Dynamic(left > 0); })},
        {"next", Dynamic::function([&](runtime::Args) { return Dynamic(left--); })},
    });
    EXPECT_EQ(ConsoleInterp::toArray(it).toString(), "[3,2,1]");
    // From a command, on an iterator the language makes.
    ConsoleUtil::registerObject("console", Dynamic::instance(ConsoleUtil::interp.get()));
    // The range leaves out its upper end, so 0...3 gives three numbers.
    EXPECT_EQ(ConsoleUtil::runCommand("console.toArray(0...3)").toString(), "[0,1,2]");
    // The interpreter held in its own variables would keep itself alive.
    ConsoleUtil::registerObject("console", Dynamic());
}

// Without a parser and interpreter, the calls that need them throw to the caller. Even runCommand
// does, although it logs the errors of a malformed line.
TEST_F(ConsoleUtilTest, NothingWorksBeforeInit) {
    ConsoleUtil::parser = nullptr;
    ConsoleUtil::interp = nullptr;
    // Not an interpreter error, so thrownText gives the plain text without an origin or line.
    const std::string null = "Null Object Reference";
    EXPECT_EQ(thrownText([] { ConsoleUtil::parseCommand("1"); }), null);
    EXPECT_EQ(thrownText([] { ConsoleUtil::runCommand("1"); }), null);
    EXPECT_EQ(thrownText([] { ConsoleUtil::registerObject("o", Dynamic("text")); }), null);
    EXPECT_EQ(thrownText([] { ConsoleUtil::registerFunction("f", Dynamic::function([](runtime::Args) { return Dynamic(); })); }), null);
    // Values that would be ignored anyway are ignored before init too.
    EXPECT_EQ(thrownText([] { ConsoleUtil::registerObject("n", Dynamic(1)); }), "");
    // The kind of value is looked at before the interpreter is touched, so a text given as a
    // function is dropped quietly.
    EXPECT_EQ(thrownText([] { ConsoleUtil::registerFunction("n", Dynamic("text")); }), "");
    // These need no init.
    EXPECT_EQ(ConsoleUtil::sortFields({"b", "a"}), (Names{"a", "b"}));
    // Listing, sorting and logging use neither static; the log entry goes to the engine log the
    // fixture put in place.
    EXPECT_FALSE(ConsoleUtil::getFields(consoleClass()).empty());
    ConsoleUtil::log(Dynamic("still logged"));
    EXPECT_EQ(log->advancedCalls.size(), 1u);
}

TEST_F(ConsoleUtilTest, ReachedByNameAsAScriptWould) {
    const runtime::ClassInfo* c = runtime::Type::resolveClass("lumen.system.debug.console.ConsoleUtil");
    // Compares the addresses: the name leads to the one class description that C++ code uses too.
    ASSERT_EQ(c, &ConsoleUtil::staticClass());
    Dynamic cls = Dynamic::classValue(c);
    ConsoleUtil::parser = nullptr;
    ConsoleUtil::interp = nullptr;
    EXPECT_TRUE(Reflect::field(cls, "parser").isNull());
    // Run by name, it has to fill the static that read as null just before.
    call(cls, "init");
    EXPECT_NE(Reflect::field(cls, "parser").as<iscript::Parser>(), nullptr);
    EXPECT_EQ(call(cls, "runCommand", {Dynamic("var n = 2; n * 21")}), Dynamic(42));
    // The parsed tree travels through a script value and back into runExpr, so a script can hold
    // it between the two steps.
    Dynamic tree = call(cls, "parseCommand", {Dynamic("6 * 7;")});
    EXPECT_EQ(call(cls, "runExpr", {tree}), Dynamic(42));

    // The interpreter's own class.
    Dynamic interp = Reflect::field(cls, "interp");
    const runtime::ClassInfo* ic = runtime::Type::getClass(interp);
    ASSERT_NE(ic, nullptr);
    // The registered name carries the full path, while an instance prints as its last part only.
    EXPECT_EQ(ic->name(), "lumen.system.debug.console._ConsoleUtil.Interp");
    EXPECT_EQ(ic->superClass(), runtime::Type::resolveClass("iscript.Interp"));
    EXPECT_EQ(interp.toString(), "Interp");
    // Made without init, so it shows what an interpreter starts with: no locals and the four
    // built-in names.
    auto fresh = runtime::make<ConsoleInterp>();
    EXPECT_TRUE(fresh->locals.empty());
    EXPECT_EQ(fresh->getGlobals(), (Names{"false", "null", "trace", "true"}));

    // A value of the wrong class written by name is refused and the field keeps its value.
    const auto parser = ConsoleUtil::parser;
    const auto interpHeld = ConsoleUtil::interp;
    EXPECT_THROW(Reflect::setField(cls, "parser", Dynamic("not a parser")), runtime::Exception);
    EXPECT_EQ(ConsoleUtil::parser, parser);
    // An object this time, but of another class: being an object is not enough for the field to
    // take it.
    EXPECT_THROW(Reflect::setField(cls, "interp", Dynamic::instance(runtime::make<iscript::Parser>().get())),
                 runtime::Exception);
    // The refusal comes before the old value is released, so the console is still usable after a
    // failed write.
    EXPECT_EQ(ConsoleUtil::interp, interpHeld);
}

}  // namespace
