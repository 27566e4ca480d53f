// The tokenizer: which characters make which tokens, with their positions and errors.

#include <gtest/gtest.h>

#include "ScriptDump.hpp"

using namespace iscript;
using iscript::test::errorOf;
using iscript::test::tokensOf;

namespace {

// The space goes in front of each item but the first, so no trailing blank appears, and an empty
// list gives the empty string that the rows without tokens expect.
std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) out += (i ? " " : "") + v[i];
    return out;
}

// The expected tokens are written in the dump notation, with one space between them.
struct TokenCase {
    std::string text;
    std::string tokens;
};

}  // namespace

TEST(Tokenizer, TextsBecomeTheseTokens) {
    const TokenCase cases[] = {
        {"", ""},
        {"  \t\r\n ", ""},
        {"x+=1", "id:x op:+= CInt(1)"},
        {"a+++b", "id:a op:++ op:+ id:b"},
        {"a<>b", "id:a op:< op:> id:b"},
        {"**", "op:* op:*"},
        {"&&=", "op:&& op:="},
        {">>>=", "op:>>>="},
        {"===", "op:== op:="},
        {"=>", "op:=>"},
        {"->", "op:->"},
        {"0...5", "CInt(0) op:... CInt(5)"},
        {"a...b", "id:a op:... id:b"},
        {"1.", "CFloat(1)"},
        {".5", "CFloat(0.5)"},
        {"1.5", "CFloat(1.5)"},
        {"1.50", "CFloat(1.5)"},
        {".1234567890", "CFloat(0.123456789)"},
        {".5e3", "CFloat(0.5) id:e3"},
        {"2e3", "CFloat(2000)"},
        {"1.5e-3", "CFloat(0.0015)"},
        {"1.5E 3", "CFloat(1500)"},
        {"1e0x10", "CFloat(1e+16)"},
        {"0x1F", "CInt(31)"},
        {"0xff", "CInt(255)"},
        {"0xFFFFFFFF", "CInt(-1)"},
        {"0x", "CInt(0)"},
        {"0X1F", "CInt(0) id:X1F"},
        {"2147483647", "CInt(2147483647)"},
        {"2147483648", "CFloat(2147483648)"},
        {"12abc", "CInt(12) id:abc"},
        {"1.a", "CFloat(1) id:a"},
        {"a//c\nb", "id:a id:b"},
        {"a/*c*/b", "id:a id:b"},
        {"/*/ b", "id:b"},
        {"/**/x", "id:x"},
        {"+//x", "op:+"},
        {"a // to the end", "id:a"},
        {"@:keep", "meta::keep"},
        {"@meta(", "meta:meta ("},
        {"??::", "? ? : :"},
        {"({[,;]})", "( { [ , ; ] } )"},
        {"a.b", "id:a . id:b"},
        {"'a' \"b\"", "CString(a) CString(b)"},
        {"\"it's\" '\"q\"'", "CString(it's) CString(\"q\")"},
        {"'$x'", "CString($x)"},
        {"'\\n\\r\\t\\\\\\'\\\"'", "CString(\n\r\t\\'\")"},
        {"'\xc3\xa9'", "CString(\xc3\xa9)"},
        {"true false null if", "id:true id:false id:null id:if"},
        {std::string("a\0b", 3), "id:a"},
    };
    // One parser reads the rows in turn, so state left over from one text would show up as a
    // mismatch in the next.
    Parser p;
    for (const TokenCase& c : cases) EXPECT_EQ(joined(tokensOf(p, c.text)), c.tokens) << "text: " << c.text;
}

TEST(Tokenizer, PositionsAndTheEndRepeat) {
    Parser p;
    p.initParser("t");
    // Offsets run on across the line feed at 7, so the string starts at 8. The whole input is 19
    // characters long.
    p.input = " ab  +=\n'x y' 0...3";
    struct Want {
        std::string tok;
        int32_t min, max;
    };
    // Both ends are inclusive. The string span 8 to 12 covers its quotes, and the 0 spans only 14
    // although three dots follow it directly.
    const Want want[] = {{"id:ab", 1, 2},      {"op:+=", 5, 6}, {"CString(x y)", 8, 12},
                         {"CInt(0)", 14, 14}, {"op:...", 15, 17}, {"CInt(3)", 18, 18}};
    for (const Want& w : want) {
        Token t = p.token();
        EXPECT_EQ(iscript::test::dumpToken(t), w.tok);
        EXPECT_EQ(p.tokenMin, w.min) << w.tok;
        EXPECT_EQ(p.tokenMax, w.max) << w.tok;
    }
    EXPECT_EQ(p.line, 2);
    // Reading past the end must be repeatable: each call gives TEof again, and tokenMin stays at
    // the input length, 19, instead of creeping on.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(p.token().is(TokenKind::TEof));
        EXPECT_EQ(p.tokenMin, 19);
    }
}

// The token after the number is checked too, since a character lost or read twice around the
// exponent would shift its start.
TEST(Tokenizer, ANumberKeepsItsOwnPositionsAroundItsExponent) {
    struct Want {
        std::string text;
        // A pair per token, as inclusive offsets. In "x 2e-3 y" the number covers 2 to 5, and in
        // "x 2e-y" it ends on the minus at 4, leaving y at 5.
        std::vector<std::pair<int32_t, int32_t>> spans;
    } const cases[] = {
        {"x 2e3 y", {{0, 0}, {2, 4}, {6, 6}}},
        {"x 2e-3 y", {{0, 0}, {2, 5}, {7, 7}}},
        {"x 2e y", {{0, 0}, {2, 3}, {5, 5}}},
        {"x 2e-y", {{0, 0}, {2, 4}, {5, 5}}},
    };
    for (const Want& w : cases) {
        Parser p;
        // Two of the rows have an exponent without digits. Resuming lets the parser go on to the
        // next token there instead of ending the test with an error.
        p.resumeErrors = true;
        p.initParser("t");
        p.input = w.text;
        for (const auto& [min, max] : w.spans) {
            p.token();
            EXPECT_EQ(p.tokenMin, min) << w.text;
            EXPECT_EQ(p.tokenMax, max) << w.text;
        }
    }
}

TEST(Tokenizer, PushedBackTokensComeBackLastInFirstOut) {
    Parser p;
    p.initParser("t");
    p.input = "a b c";
    Token a = p.token();
    Token b = p.token();
    // Pushed tokens form a stack, so b has to go back before a for them to be read again in source
    // order.
    p.push(b);
    p.push(a);
    // Pushing back also rewinds the recorded position: it was 2 after b was read, and it is 0
    // again before anything is reread.
    EXPECT_EQ(p.tokenMin, 0);
    EXPECT_EQ(iscript::test::dumpToken(p.token()), "id:a");
    EXPECT_EQ(p.tokenMin, 0);
    EXPECT_EQ(iscript::test::dumpToken(p.token()), "id:b");
    // Each pushed token comes back with its own position, so b reports 2 again. The c that follows
    // is the first one read from the input afresh.
    EXPECT_EQ(p.tokenMin, 2);
    EXPECT_EQ(iscript::test::dumpToken(p.token()), "id:c");
    EXPECT_EQ(p.tokenMin, 4);
}

TEST(Tokenizer, LinesCountLineFeedsInCodeStringsAndComments) {
    Parser p;
    // This puts line feeds in each place where they can occur: after a carriage return, inside a
    // string, inside a block comment and at the end of a line comment.
    tokensOf(p, "a\r b\r\nc '\n' /*\n\n*/ // x\n");
    // The start line, one for the carriage return and line feed pair, one in the string, two in
    // the block comment and one after the line comment give 6. The lone carriage return after the
    // first a adds nothing.
    EXPECT_EQ(p.line, 1 + 1 + 1 + 2 + 1);
    Parser q;
    tokensOf(q, "a\rb");
    EXPECT_EQ(q.line, 1);
}

TEST(Tokenizer, TokenTexts) {
    EXPECT_EQ(Parser::tokenString(Token(TokenKind::TEof)), "<eof>");
    // Texts are bare, without quotes or a kind, and this is the form in which error messages name
    // a token. Only metadata and preprocessor tokens get a prefix.
    EXPECT_EQ(Parser::tokenString(Token::constant(Const::ofString("a b"))), "a b");
    EXPECT_EQ(Parser::tokenString(Token::constant(Const::ofInt(-3))), "-3");
    EXPECT_EQ(Parser::tokenString(Token::constant(Const::ofFloat(0.5))), "0.5");
    EXPECT_EQ(Parser::tokenString(Token::meta("m")), "@m");
    EXPECT_EQ(Parser::tokenString(Token::prepro("end")), "#end");
    EXPECT_EQ(Parser::tokenString(Token(TokenKind::TDoubleDot)), ":");
    // Equality looks at the operator text as well as the kind, so two operator tokens are equal
    // only when they spell the same operator.
    EXPECT_TRUE(Token::op("=") == Token::op("="));
    EXPECT_FALSE(Token::op("=") == Token::op("=="));
    EXPECT_FALSE(Token(TokenKind::TPClose) == Token(TokenKind::TPOpen));
}

// The json switch sits in each row because some escapes are accepted or refused depending on it.
struct ErrorCase {
    std::string text;
    bool json;
    std::string error;
};

TEST(Tokenizer, BadTextsReportTheCharacterAndWhere) {
    const ErrorCase cases[] = {
        {"1..5", false, "t:1: Invalid character: '.' (46) [3,3]"},
        {"1.5.", false, "t:1: Invalid character: '.' (46) [3,3]"},
        {"0.9...3", false, "t:1: Invalid character: '.' (46) [3,3]"},
        {"1e+3", false, "t:1: Invalid character: 'e' (101) [3,3]"},
        {"1e", false, "t:1: Invalid character: 'e' (101) [2,2]"},
        {"1x2", false, "t:1: Invalid character: 'x' (120) [1,1]"},
        {"..x", false, "t:1: Invalid character: 'x' (120) [2,2]"},
        {"a /* x\n y", false, "t:1: Unterminated comment [2,2]"},
        {"@ a", false, "t:1: Invalid character: ' ' (32) [1,1]"},
        {"#(", false, "t:1: Invalid character: '(' (40) [1,1]"},
        {"$x", false, "t:1: Invalid character: '$' (36) [0,0]"},
        {"a\\", false, "t:1: Invalid character: '\\' (92) [1,1]"},
        {"\x0c", false, "t:1: Invalid character: '\x0c' (12) [0,0]"},
        {"\xc3\xa9", false, "t:1: Invalid character: '\xc3\x83' (195) [0,0]"},
        {"'ab\ncd", false, "t:1: Unterminated string [0,0]"},
        {"x 'ab\\u00", true, "t:1: Unterminated string [2,2]"},
        {"'\\q'", false, "t:1: Invalid character: 'q' (113) [2,2]"},
        {"'a\\\nb'", false, "t:1: Invalid character: '\n' (10) [3,3]"},
        {"'\\u0041'", false, "t:1: Invalid character: 'u' (117) [2,2]"},
        {"'\\/'", false, "t:1: Invalid character: '/' (47) [2,2]"},
        {"'\\u00G1'", true, "t:1: Invalid character: 'G' (71) [5,5]"},
    };
    for (const ErrorCase& c : cases) {
        // A new parser for each row, as the JSON switch changes and the previous row broke off in
        // the middle of its text.
        Parser p;
        p.allowJSON = c.json;
        EXPECT_EQ(errorOf([&] { tokensOf(p, c.text); }), c.error) << "text: " << c.text;
    }
}

TEST(Tokenizer, JsonEscapes) {
    Parser p;
    p.allowJSON = true;
    // The escape for code 00e9 becomes two UTF-8 bytes, c3 a9, while 0041 stays a single A.
    EXPECT_EQ(joined(tokensOf(p, "'\\u0041\\/\\u00e9'")), "CString(A/\xc3\xa9)");
}

TEST(Tokenizer, ResumedErrorsSkipWhatCannotBeRead) {
    Parser p;
    p.resumeErrors = true;
    // With errors resumed, the unreadable character is dropped and reading goes on behind it.
    EXPECT_EQ(joined(tokensOf(p, "$x")), "id:x");
    // The number is given up at its exponent sign and keeps the value 1; the plus and the 3 then
    // arrive as tokens of their own.
    EXPECT_EQ(joined(tokensOf(p, "1e+3")), "CFloat(1) op:+ CInt(3)");
    // An unterminated string still yields the text collected so far, whereas the unterminated
    // comment in the next check yields no token.
    EXPECT_EQ(joined(tokensOf(p, "'abc")), "CString(abc)");
    EXPECT_EQ(joined(tokensOf(p, "a /* b")), "id:a");
}
