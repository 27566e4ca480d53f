// What a parse may take: a text longer than a script may have is refused before it is read,
// whatever the parser's settings; inside a script's call the tree the parser makes counts
// against the call's bytes and its nodes against its work, so a long text ends with the
// budget's error and gives its memory back, and the parser goes on with the next text.

#include <gtest/gtest.h>

#include <malloc.h>

#include <string>

#include "iscript/Parser.hpp"
#include "runtime/Exception.hpp"
#include "runtime/ScriptBudget.hpp"
#include "runtime/SourceLimits.hpp"

using iscript::Parser;
using runtime::ScriptBudget;

namespace {

std::string statements(size_t bytes) {
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) text += "a" + std::to_string(i % 100) + " = b + " + std::to_string(i) + ";\n";
    return text;
}

size_t heapInUse() { return mallinfo2().uordblks; }

// What the parse fails with, or "" when it succeeds.
template <class Parse>
std::string failureOf(Parse&& parse) {
    try {
        parse();
    } catch (const runtime::Exception& e) {
        return e.value().toString();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(ParseBounds, ATextPastTheLimitIsRefusedByEitherEntry) {
    const std::string tooLong = statements(runtime::kMaxScriptText + 1);
    const std::string refusal = "iscript:1: the code is longer than 2097152 bytes, the most it may have";
    for (bool resume : {false, true}) {
        const auto parser = runtime::make<Parser>();
        parser->resumeErrors = resume;
        EXPECT_EQ(failureOf([&] { parser->parseString(tooLong); }), refusal) << resume;
        EXPECT_EQ(failureOf([&] { parser->parseModule(tooLong); }), refusal) << resume;
        EXPECT_EQ(failureOf([&] { parser->parseString("a = 1; b = a + 2;"); }), "") << resume;
    }
    const auto parser = runtime::make<Parser>();
    EXPECT_EQ(failureOf([&] { parser->parseString(statements(runtime::kMaxScriptText - 64)); }), "");
}

TEST(ParseBounds, TheTreeCountsAgainstTheCallsBytesAndWork) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator tells nothing of the heap in use";
#endif
    const std::string text = statements(size_t(256) << 10);
    const auto parser = runtime::make<Parser>();
    // What the tree really takes, parsed outside any call.
    const size_t before = heapInUse();
    iscript::ExprPtr tree = parser->parseString(text);
    const size_t real = heapInUse() - before;
    tree = nullptr;
    ASSERT_GT(real, text.size());

    // Counted at no less than half of it: a budget of half is spent, and the memory given back.
    const size_t held = heapInUse();
    {
        const ScriptBudget::Call call({0, 0, real / 2});
        EXPECT_EQ(failureOf([&] { parser->parseString(text); }), ScriptBudget::kMemoryText);
    }
    EXPECT_LT(heapInUse(), held + real / 8);
    // Nor at much more: four times what it takes is enough.
    {
        const ScriptBudget::Call call({0, 0, real * 4});
        EXPECT_EQ(failureOf([&] { parser->parseString(text); }), "");
    }
    // Each node is a unit of the call's work.
    {
        const ScriptBudget::Call call({1000, 0, 0});
        EXPECT_EQ(failureOf([&] { parser->parseString(text); }), ScriptBudget::kWorkText);
    }
    EXPECT_EQ(failureOf([&] { parser->parseString("a = 1;"); }), "");
}
