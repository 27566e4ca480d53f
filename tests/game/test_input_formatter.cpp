// Short key names for the key-binding menu.

#include <gtest/gtest.h>

#include "lumen/input/keyboard/LumKey.hpp"
#include "runtime/Reflect.hpp"
#include "source/InputFormatter.hpp"

namespace {

// Checks the texts InputFormatter::getKeyName gives for key codes, through direct calls over a
// table and through a call that looks up class and method by name.
TEST(InputFormatter, KeyNames) {
    using K = lumen::LumKey;
    // Codes -1, 0 and 500 all expect "---". Numpadslash and Scroll_lock pin the exact spelling of
    // names that get no short form.
    struct Case {
        int32_t key;
        const char* text;
    } cases[] = {
        {K::BACKSPACE, "BckSpc"}, {K::NUMPADMINUS, "#-"},  {K::MINUS, "Minus"},   {K::NUMPADSLASH, "Numpadslash"},
        {-1, "---"},              {0, "---"},              {500, "---"},          {K::A, "A"},
        {K::F12, "F12"},          {K::GRAVEACCENT, "`"},   {K::QUOTE, "'"},       {K::SPACE, "Space"},
        {K::ENTER, "Enter"},      {K::ZERO, "0"},          {K::NINE, "9"},        {K::NUMPADZERO, "#0"},
        {K::NUMPADNINE, "#9"},    {K::PRINTSCREEN, "PrtScrn"}, {K::SCROLL_LOCK, "Scroll_lock"}, {K::ANY, "Any"},
        {K::SLASH, "Slash"},      {K::CONTROL, "Ctrl"},    {K::PAGEDOWN, "PgDown"}, {K::NUMPADMULTIPLY, "#*"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so the streamed key code tells which row
    // failed.
    for (const Case& c : cases) EXPECT_EQ(InputFormatter::getKeyName(c.key), c.text) << c.key;
}

TEST(InputFormatter, ReachableByName) {
    const runtime::Dynamic klass = runtime::Dynamic::classValue(runtime::Type::resolveClass("InputFormatter"));
    // The argument goes in as a Dynamic and the result is turned to text before comparing.
    const runtime::Dynamic args[] = {runtime::Dynamic(37)};
    EXPECT_EQ(runtime::Reflect::callMethod(klass, "getKeyName", args).toString(), "Left");
}

}  // namespace
