/*
 * Turns script text into an expression tree (parseString) or a list of module declarations
 * (parseModule) by recursive descent. Both entries reset the state with initParser, load the text
 * with setInput and pull tokens until TEof. token() serves pushed-back tokens first, last in first
 * out, and otherwise lexes through tokenRaw, which runs comments and conditional directives on the
 * way. Readers look one or two tokens ahead and hand back what they don't want with push.
 * Expression nodes are built through mk, which charges the script budget. Problems in the text go
 * to error, which returns when resumeErrors is set, so readers must be able to carry on after it.
 */
#include "iscript/Parser.hpp"

#include <cmath>
#include <cstddef>

#include "runtime/ScriptBudget.hpp"
#include "runtime/SourceLimits.hpp"
#include "runtime/Utf.hpp"

namespace iscript {

namespace {
// Deep enough for any hand-written or generated script, shallow enough that the recursive
// readers stay well inside the main thread's stack (sanitizer builds included).
constexpr int32_t kMaxDepth = 2000;
constexpr std::ptrdiff_t kMaxStackBytes = 2 << 20;

bool isDigit(int32_t c) { return c >= '0' && c <= '9'; }
}  // namespace

// Counts one level of recursion for as long as it lives. The recursive readers create one first,
// then read a token, then test ok: consuming that token even on refusal keeps the loops above them
// moving when errors are resumed.
struct DepthGuard {
    Parser& p;
    bool ok;
    explicit DepthGuard(Parser& parser) : p(parser) {
        // Frames differ by build (sanitizers make them several times larger), so the stack
        // actually used is bounded as well as the number of levels.
        const char* here = static_cast<const char*>(__builtin_frame_address(0));
        // The outermost guard marks where the parse began on the stack. The subtraction below
        // relies on a stack that grows towards lower addresses, so deeper frames give a larger
        // positive distance.
        if (++p.depth_ == 1) p.stackBase_ = here;
        ok = p.depth_ <= kMaxDepth && p.stackBase_ - here < kMaxStackBytes;
        // If error throws here the destructor does not run, because the guard was never fully
        // constructed, and depth_ stays raised by one. initParser sets it back to 0 before the
        // next parse.
        if (!ok) p.error(ErrorDef::of(ErrorKind::ECustom, "Script nested too deeply"), p.tokenMin, p.tokenMax);
    }
    ~DepthGuard() { --p.depth_; }
};

// Fills the operator tables from the word lists. The index of a list is the priority, and a lower
// number binds tighter: "*" gets 1, "+" gets 2, "=" gets 9. tokenRaw also uses opPriority to
// decide how far an operator extends, so a new operator has to be entered here to be lexed as one
// token.
Parser::Parser() {
    static const char* const levels[] = {
        "%", "* /", "+ -", "<< >> >>>", "| & ^", "== != > < >= <=", "...", "&&", "||",
        "= += -= *= /= %= <<= >>= >>>= |= &= ^= =>", "->"};
    for (int32_t level = 0; level < 11; ++level) {
        std::string_view words = levels[level];
        size_t start = 0;
        while (start < words.size()) {
            size_t end = words.find(' ', start);
            if (end == std::string_view::npos) end = words.size();
            opPriority[std::string(words.substr(start, end - start))] = level;
            // Level 9 holds the assignments and "=>", which group to the right: a = b = c must
            // become a = (b = c).
            if (level == 9) opRightAssoc[std::string(words.substr(start, end - start))] = true;
            start = end + 1;
        }
    }
    // Negative priorities mark unary operators. parseExpr accepts any operator below 0 as a
    // prefix, and parseExprNext treats exactly -1 as a postfix. "-" is not among them because it
    // is also binary; parseExpr handles its prefix form by name.
    for (const char* op : {"!", "~"}) opPriority[op] = -2;
    for (const char* op : {"++", "--"}) opPriority[op] = -1;
    preprocesorValues = runtime::Dynamic::stringMap();
}

// An unknown operator gets 1000, looser than every listed one, so in makeBinop it does not pull
// operands out of a known operator to its right.
int32_t Parser::priorityOf(const std::string& op) const {
    auto it = opPriority.find(op);
    return it == opPriority.end() ? 1000 : it->second;
}

bool Parser::rightAssoc(const std::string& op) const {
    auto it = opRightAssoc.find(op);
    return it != opRightAssoc.end() && it->second;
}

// ---- entries ----

void Parser::initParser(const std::string& o) {
    preprocStack.clear();
    origin = o;
    readPos = 0;
    tokenMin = tokenMax = oldTokenMin = oldTokenMax = 0;
    tokens.clear();
    // -1 means that no character is held back. 0 can't serve for that, since a held 0 stands for
    // the end of the text.
    char_ = -1;
    ops.fill(false);
    idents.fill(false);
    uid = 0;
    depth_ = 0;
    for (unsigned char c : opChars) ops[c] = true;
    for (unsigned char c : identChars) idents[c] = true;
}

// Must run after initParser, because the refusal is reported with the origin set there.
void Parser::setInput(std::string_view text) {
    // Refused whatever `resumeErrors` says: the parse would take many times the text.
    if (text.size() > runtime::kMaxScriptText)
        throwError(ErrorDef::of(ErrorKind::ECustom, runtime::textTooLong("", "the code", runtime::kMaxScriptText)), 0, 0,
                   origin, line);
    input.assign(text);
}

// Returns a lone expression as it is and wraps anything else in a block, so empty text gives an
// empty block. "var a = 1, b = 2" counts as two entries, since parseFullExpr appends a node for
// each variable.
ExprPtr Parser::parseString(std::string_view s, const std::string& o) {
    initParser(o);
    setInput(s);
    readPos = 0;
    ExprList list;
    for (;;) {
        Token tk = token();
        if (tk.is(TokenKind::TEof)) break;
        push(tk);
        parseFullExpr(list);
    }
    if (list.size() == 1) return list[0];
    return mk(ExprDef::EBlock(std::move(list)), 0, tokenMax);
}

// Switches types and metadata on for the module grammar, and they stay on for later parses with
// the same object. When errors are resumed, parseModuleDecl can return null and the null is still
// appended, so a caller has to test the entries.
Module Parser::parseModule(std::string_view content, const std::string& o) {
    initParser(o);
    setInput(content);
    readPos = 0;
    allowTypes = true;
    allowMetadata = true;
    Module decls;
    for (;;) {
        Token tk = token();
        if (tk.is(TokenKind::TEof)) break;
        push(tk);
        decls.push_back(parseModuleDecl());
    }
    return decls;
}

// ---- token stream ----

Token Parser::token() {
    if (!tokens.empty()) {
        PendingToken p = std::move(tokens.back());
        tokens.pop_back();
        tokenMin = p.min;
        tokenMax = p.max;
        return std::move(p.t);
    }
    oldTokenMin = tokenMin;
    oldTokenMax = tokenMax;
    // A character held in char_ has already moved readPos past itself, so the token starts one
    // earlier. For "ab+" lexing stops with "+" held and readPos at 3, which gives "ab" the range 0
    // to 1.
    tokenMin = char_ < 0 ? readPos : readPos - 1;
    positioned_ = false;
    Token t = tokenRaw();
    // positioned_ says that tokenRaw has already set tokenMax itself. It does so when readPos has
    // run beyond the token it returns, and the formula below would then give too large an end.
    if (positioned_) {
        positioned_ = false;
    } else {
        tokenMax = char_ < 0 ? readPos - 1 : readPos - 2;
    }
    return t;
}

// Hands a token back together with its range and makes the previous token current again. Nodes
// built right after a push therefore end at the last token really used. Tokens come back in
// reverse order, so to return two, push the later one first.
void Parser::push(const Token& tk) {
    tokens.push_back(PendingToken{tk, tokenMin, tokenMax});
    tokenMin = oldTokenMin;
    tokenMax = oldTokenMax;
}

// Past the end it returns 0 and still advances readPos, which keeps the position arithmetic in
// token() valid at the end of the text. A zero byte inside the text reads as the end too. Bytes go
// through unsigned char, so values from 128 up stay positive and can index the character tables.
int32_t Parser::readChar() {
    int32_t c = readPos >= 0 && size_t(readPos) < input.size() ? int32_t(static_cast<unsigned char>(input[size_t(readPos)])) : 0;
    ++readPos;
    return c;
}

// Reads up to the closing quote, which may be either kind, so the other kind can stand inside
// unescaped. Line breaks are allowed in the string and counted. At the end of the text the error
// names the line and position of the opening quote, and when errors are resumed the part read so
// far is returned.
std::string Parser::readString(int32_t until) {
    const int32_t p1 = readPos - 1;
    const int32_t startLine = line;
    std::string buf;
    bool esc = false;
    auto unterminated = [&] {
        line = startLine;
        error(ErrorDef::of(ErrorKind::EUnterminatedString), p1, p1);
    };
    for (;;) {
        int32_t c = readChar();
        if (c == 0) {
            unterminated();
            return buf;
        }
        if (esc) {
            esc = false;
            switch (c) {
                case 'n': buf += '\n'; break;
                case 'r': buf += '\r'; break;
                case 't': buf += '\t'; break;
                case '"': case '\'': case '\\': buf += char(c); break;
                case '/':
                    if (allowJSON) buf += '/';
                    else invalidChar(c);
                    break;
                case 'u': {
                    if (!allowJSON) invalidChar(c);
                    uint32_t k = 0;
                    for (int i = 0; i < 4; ++i) {
                        int32_t d = readChar();
                        k <<= 4;
                        if (d == 0) {
                            unterminated();
                            return buf;
                        }
                        if (isDigit(d)) k += uint32_t(d - '0');
                        else if (d >= 'A' && d <= 'F') k += uint32_t(d - 55);
                        else if (d >= 'a' && d <= 'f') k += uint32_t(d - 87);
                        else invalidChar(d);
                    }
                    runtime::utf::appendCodePoint(buf, char32_t(k));
                    break;
                }
                default: invalidChar(c);
            }
            continue;
        }
        if (c == '\\') {
            esc = true;
        } else if (c == until) {
            return buf;
        } else {
            if (c == '\n') ++line;
            buf += char(c);
        }
    }
}

// Expects op to hold the two opening characters and c to be the last character read. A line
// comment hands its terminator back through char_, so that tokenRaw sees the line break and counts
// it.
void Parser::skipComment(const std::string& op, int32_t c) {
    if (op[1] == '/') {
        while (c != '\r' && c != '\n' && c != 0) c = readChar();
        char_ = c;
        return;
    }
    const int32_t startLine = line;
    for (;;) {
        while (c != '*') {
            if (c == '\n') ++line;
            if (c == 0) {
                // Puts line back to where the comment opened before reporting, since by now it has
                // moved on to the end of the text.
                line = startLine;
                error(ErrorDef::of(ErrorKind::EUnterminatedComment), tokenMin, tokenMin);
                return;
            }
            c = readChar();
        }
        c = readChar();
        if (c == 0) {
            line = startLine;
            error(ErrorDef::of(ErrorKind::EUnterminatedComment), tokenMin, tokenMin);
            return;
        }
        if (c == '/') return;
    }
}

Token Parser::tokenComment(const std::string& op, int32_t c) {
    if (op == "//" || op == "/*") {
        skipComment(op, c);
        return token();
    }
    char_ = c;
    return Token::op(op);
}

// Lexes one token starting from the held character, if there is one. It can re-enter itself
// through token(), for a directive's condition or a number's exponent, so what must survive such a
// call is kept in locals and char_ is emptied as soon as it is taken.
Token Parser::tokenRaw() {
    int32_t c;
    auto take = [&] {
        if (char_ >= 0) {
            c = char_;
            char_ = -1;
        } else {
            c = readChar();
        }
    };
    // After a comment or a directive the scan starts over as a fresh read of the next token.
    auto restart = [&]() -> bool {
        // Running a directive may have read one token too many: after "#if (a) b" the expression
        // reader looked at b and pushed it back. That token must come out before any new text is
        // lexed, with its own range.
        if (!tokens.empty()) {
            PendingToken p = std::move(tokens.back());
            tokens.pop_back();
            tokenMin = p.min;
            tokenMax = p.max;
            positioned_ = true;
            c = -1;
            pendingOut_ = std::move(p.t);
            return true;
        }
        oldTokenMin = tokenMin;
        oldTokenMax = tokenMax;
        tokenMin = char_ < 0 ? readPos : readPos - 1;
        take();
        return false;
    };
    // Collects identifier characters and leaves the first other one in char_ for the next token.
    // The first character is taken unchecked, which lets a metadata name begin with ":".
    auto word = [&](int32_t first) {
        std::string s(1, char(first));
        for (;;) {
            int32_t d = readChar();
            if (!isIdentChar(d)) {
                char_ = d;
                return s;
            }
            s += char(d);
        }
    };
    take();
    for (;;) {
        switch (c) {
            // The end marker stays in char_, so every later read yields TEof again without
            // advancing. Loops that push TEof back or ask for another token rely on this.
            case 0: char_ = 0; return Token(TokenKind::TEof);
            case ' ': case '\t': case '\r':
                // tokenMin was set to the first character looked at, so each skipped blank moves
                // it on by one until it points at the token itself.
                ++tokenMin;
                c = readChar();
                continue;
            case '\n':
                ++line;
                ++tokenMin;
                c = readChar();
                continue;
            case '"': case '\'': return Token::constant(Const::ofString(readString(c)));
            case '(': return Token(TokenKind::TPOpen);
            case ')': return Token(TokenKind::TPClose);
            case '{': return Token(TokenKind::TBrOpen);
            case '}': return Token(TokenKind::TBrClose);
            case '[': return Token(TokenKind::TBkOpen);
            case ']': return Token(TokenKind::TBkClose);
            case ',': return Token(TokenKind::TComma);
            case ';': return Token(TokenKind::TSemicolon);
            case '?': return Token(TokenKind::TQuestion);
            case ':': return Token(TokenKind::TDoubleDot);
            case '.': {
                int32_t d = readChar();
                if (isDigit(d)) {
                    // A fraction without integer part; kept in 64-bit floats so long fractions stay exact enough.
                    double n = d - '0', s = 1;
                    for (;;) {
                        d = readChar();
                        s *= 10;
                        if (isDigit(d)) {
                            n = n * 10 + (d - '0');
                        } else {
                            char_ = d;
                            return Token::constant(Const::ofFloat(n / s));
                        }
                    }
                }
                if (d == '.') {
                    d = readChar();
                    if (d != '.') invalidChar(d);
                    return Token::op("...");
                }
                char_ = d;
                return Token(TokenKind::TDot);
            }
            // "=" is settled here and not in the general operator loop, so "=-" comes out as "="
            // followed by "-", with the second character held for the next token.
            case '=': {
                int32_t d = readChar();
                if (d == '=') return Token::op("==");
                if (d == '>') return Token::op("=>");
                char_ = d;
                return Token::op("=");
            }
            case '@': {
                int32_t d = readChar();
                if (isIdentChar(d) || d == ':') return Token::meta(word(d));
                invalidChar(d);
                c = readChar();
                continue;
            }
            case '#': {
                int32_t d = readChar();
                if (isIdentChar(d)) {
                    std::string id = word(d);
                    Token out;
                    // directive returns true only for a name it did not act on, and that becomes a
                    // TPrepro token. Otherwise the directive has done its work and the scan starts
                    // over after it.
                    if (directive(id, out)) return out;
                    if (restart()) return std::move(pendingOut_);
                    continue;
                }
                invalidChar(d);
                c = readChar();
                continue;
            }
            default: break;
        }
        if (isDigit(c)) return readNumber(c);
        if (isOpChar(c)) {
            std::string op(1, char(c));
            for (;;) {
                int32_t d = readChar();
                if (!isOpChar(d)) {
                    char_ = d;
                    return Token::op(std::move(op));
                }
                std::string cand = op + char(d);
                // Grows the operator while the longer text is still a known one: ">>=" passes
                // through ">" and ">>". When the longer text is unknown but the current one is
                // known, the operator ends there and the extra character is held, so "*-" gives
                // "*" and then "-". The comment openers are tested at that same point because they
                // are not in the table.
                if (opPriority.count(cand)) {
                    op = std::move(cand);
                } else if (opPriority.count(op)) {
                    if (cand == "//" || cand == "/*") {
                        skipComment(cand, d);
                        break;
                    }
                    char_ = d;
                    return Token::op(std::move(op));
                } else {
                    op = std::move(cand);
                }
            }
            if (restart()) return std::move(pendingOut_);
            continue;
        }
        if (isIdentChar(c)) return Token::id(word(c));
        invalidChar(c);
        c = readChar();
    }
}

// Reads integers, decimals, exponents, hex numbers and the "1..." case. s stays 0 until a dot is
// seen and then grows tenfold with each character, including the one that ends the number, which
// is why the results multiply by 10. For "12.5" n ends at 125 and s at 100, so 1250 / 100 gives
// 12.5.
Token Parser::readNumber(int32_t first) {
    double n = first - '0';
    double s = 0;
    for (;;) {
        int32_t c = readChar();
        s *= 10;
        if (isDigit(c)) {
            n = n * 10 + (c - '0');
            continue;
        }
        if (c == 'e' || c == 'E') {
            // The exponent is read as a token of its own; the number keeps its own start.
            const int32_t keepMin = tokenMin, keepOldMin = oldTokenMin, keepOldMax = oldTokenMax;
            int32_t end = readPos - 1;  // the number ends here when what follows goes back
            bool found = false, pushed = false;
            double p = 0;
            Token t = token();
            if (t.is(TokenKind::TConst) && t.c.kind == Const::CInt) {
                p = t.c.i;
                found = true;
            } else if (t.isOp("-")) {
                end = tokenMax;
                Token t2 = token();
                if (t2.is(TokenKind::TConst) && t2.c.kind == Const::CInt) {
                    p = -double(t2.c.i);
                    found = true;
                } else {
                    push(t2);
                    pushed = true;
                }
            } else {
                push(t);
                pushed = true;
            }
            tokenMin = keepMin;
            oldTokenMin = keepOldMin;
            oldTokenMax = keepOldMax;
            // A token that turned out not to be an exponent has been pushed back, and readPos now
            // lies behind it. The end of the number must then be set by hand, while a real
            // exponent simply belongs to the number and the usual formula holds.
            if (pushed) {
                tokenMax = end;
                positioned_ = true;
            }
            if (!found) invalidChar(c);
            // With a fraction the scale held in s has to be divided out. For "1.5e3" n is 15 and s
            // is 100, so (1000 / 100) * 15 * 10 gives 1500. The result is a float even when its
            // value is whole, as in 2e3.
            double x = s > 0 ? (std::pow(10.0, p) / s) * n * 10 : n * std::pow(10.0, p);
            return Token::constant(Const::ofFloat(x));
        }
        if (c == '.') {
            if (s == 0) {
                s = 1;
                continue;
            }
            // s is 10 only when this dot directly follows the first one, so this is where "1.."
            // may continue as an interval.
            if (s == 10) {
                int32_t d = readChar();
                if (d == '.') {
                    // "1...": the number ends before the interval operator.
                    tokens.push_back(PendingToken{Token::op("..."), readPos - 3, readPos - 1});
                    tokenMax = readPos - 4;
                    positioned_ = true;
                    if (n <= 2147483647.0) return Token::constant(Const::ofInt(int32_t(n)));
                    return Token::constant(Const::ofFloat(n));
                }
            }
            invalidChar(46);
            s = 1;
            continue;
        }
        if (c == 'x') {
            if (n > 0 || s > 0) invalidChar(120);
            // Unsigned arithmetic wraps at 32 bits and the result is reinterpreted as signed, so
            // 0xFFFFFFFF becomes -1. More than eight digits keep the low 32 bits.
            uint32_t h = 0;
            for (;;) {
                int32_t d = readChar();
                if (isDigit(d)) h = h * 16 + uint32_t(d - 48);
                else if (d >= 'A' && d <= 'F') h = h * 16 + uint32_t(d - 55);
                else if (d >= 'a' && d <= 'f') h = h * 16 + uint32_t(d - 87);
                else {
                    char_ = d;
                    return Token::constant(Const::ofInt(int32_t(h)));
                }
            }
        }
        char_ = c;
        if (s > 0) return Token::constant(Const::ofFloat(n * 10 / s));
        // A whole number too large for a signed 32-bit integer becomes a float. The sign is not
        // known yet, so 2147483648 turns into a float even behind a minus.
        if (n <= 2147483647.0) return Token::constant(Const::ofInt(int32_t(n)));
        return Token::constant(Const::ofFloat(n));
    }
}

std::string Parser::constString(const Const& c) {
    switch (c.kind) {
        case Const::CInt: return std::to_string(c.i);
        case Const::CFloat: return runtime::formatFloat(c.f);
        case Const::CString: return c.s;
    }
    return {};
}

// Gives the text of a token for error messages. Metadata and directive names get back the "@" or
// "#" that the lexer removed.
std::string Parser::tokenString(const Token& t) {
    switch (t.kind) {
        case TokenKind::TEof: return "<eof>";
        case TokenKind::TConst: return constString(t.c);
        case TokenKind::TId: case TokenKind::TOp: return t.s;
        case TokenKind::TPOpen: return "(";
        case TokenKind::TPClose: return ")";
        case TokenKind::TBrOpen: return "{";
        case TokenKind::TBrClose: return "}";
        case TokenKind::TDot: return ".";
        case TokenKind::TComma: return ",";
        case TokenKind::TSemicolon: return ";";
        case TokenKind::TBkOpen: return "[";
        case TokenKind::TBkClose: return "]";
        case TokenKind::TQuestion: return "?";
        case TokenKind::TDoubleDot: return ":";
        case TokenKind::TMeta: return "@" + t.s;
        case TokenKind::TPrepro: return "#" + t.s;
    }
    return {};
}

// With resumeErrors set this does nothing and returns, so code after a call to error, unexpected
// or invalidChar still runs. Each such place has to return a usable value and make progress, above
// all at TEof, which repeats forever. Limits that must hold in that mode too call throwError
// directly.
void Parser::error(ErrorDef err, int32_t pmin, int32_t pmax) {
    if (!resumeErrors) throwError(std::move(err), pmin, pmax, origin, line);
}

// Reports the character read last, which lies just before readPos.
void Parser::invalidChar(int32_t c) { error(ErrorDef::invalidChar(c), readPos - 1, readPos - 1); }

void Parser::unexpected(const Token& tk) {
    error(ErrorDef::of(ErrorKind::EUnexpected, tokenString(tk)), tokenMin, tokenMax);
}

// ---- conditional sections ----

bool Parser::directive(const std::string& id, Token& out) {
    if (id == "if") {
        ExprPtr cond = parsePreproCond();
        bool r = evalPreproCond(cond.get());
        preprocStack.push_back(std::make_shared<PreprocFrame>(PreprocFrame{r}));
        if (!r) skipTokens();
        return false;
    }
    if ((id == "else" || id == "elseif") && !preprocStack.empty()) {
        // An earlier branch was kept, so everything up to the matching end is dropped, whatever
        // the condition of an elseif says. That condition is not evaluated and goes by as ordinary
        // skipped tokens.
        if (preprocStack.back()->r) {
            skipTokens();
            return false;
        }
        if (id == "else") {
            // Replaces the frame with a new object instead of changing r in place. skipTokens
            // compares frame pointers, and the changed pointer is what tells it that the dropped
            // branch is over.
            preprocStack.back() = std::make_shared<PreprocFrame>(PreprocFrame{true});
            return false;
        }
        // An elseif after a dropped branch is handled as a fresh if on the same level, so a single
        // end closes the whole chain.
        preprocStack.pop_back();
        return directive("if", out);
    }
    if (id == "end" && !preprocStack.empty()) {
        preprocStack.pop_back();
        return false;
    }
    out = Token::prepro(id);
    return true;
}

Token Parser::preprocess(const std::string& id) {
    Token out;
    if (directive(id, out)) return out;
    return token();
}

// Reads a name, a "!" before another condition, or a parenthesised expression. A bare name ends
// the condition, so "&&" and "||" take effect only inside parentheses: "#if (a && b)".
ExprPtr Parser::parsePreproCond() {
    DepthGuard guard(*this);
    Token tk = token();
    if (!guard.ok) return nullptr;
    if (tk.is(TokenKind::TId)) return mk(ExprDef::EIdent(tk.s), tokenMin, tokenMax);
    if (tk.isOp("!")) {
        ExprPtr inner = parsePreproCond();
        return mk(ExprDef::EUnop("!", true, std::move(inner)), tokenMin, tokenMax);
    }
    if (tk.is(TokenKind::TPOpen)) {
        push(tk);
        return parseExpr();
    }
    unexpected(tk);
    return nullptr;
}

// A name is true when it has a value that isn't null, whatever that value is, so a name set to
// false still counts as defined. A missing condition, left behind by a resumed error, is false.
bool Parser::evalPreproCond(const Expr* e) {
    if (!e) return false;
    switch (e->kind()) {
        case ExprKind::EIdent: return !preprocValue(e->e.name).isNull();
        case ExprKind::EParent: return evalPreproCond(e->e.e1.get());
        case ExprKind::EUnop:
            if (e->e.name == "!") return !evalPreproCond(e->e.e1.get());
            break;
        case ExprKind::EBinop:
            if (e->e.name == "&&") return evalPreproCond(e->e.e1.get()) && evalPreproCond(e->e.e2.get());
            if (e->e.name == "||") return evalPreproCond(e->e.e1.get()) || evalPreproCond(e->e.e2.get());
            break;
        default: break;
    }
    error(ErrorDef::of(ErrorKind::EInvalidPreprocessor, std::string("Can't eval ") + exprKindName(e->kind())),
          readPos, readPos);
    return false;
}

runtime::Dynamic Parser::preprocValue(const std::string& id) const {
    if (preprocesorValues.kind() != runtime::Kind::StringMap) return {};
    const auto& items = preprocesorValues.smap().items;
    auto it = items.find(id);
    return it == items.end() ? runtime::Dynamic() : it->second;
}

// Drops tokens until the section on top of the stack changes. The directives met on the way are
// run by token() itself: a nested section pushes a frame above index s and leaves this one alone,
// while else, elseif or end replaces or removes it. Dropped text is still lexed, so an
// unterminated string in it is reported all the same.
void Parser::skipTokens() {
    DepthGuard guard(*this);
    if (!guard.ok || preprocStack.empty()) return;
    const size_t s = preprocStack.size() - 1;
    // Holding the shared pointer keeps the old frame alive, so a new frame can't get the same
    // address and be mistaken for it.
    const std::shared_ptr<PreprocFrame> f = preprocStack[s];
    const int32_t p = readPos;
    for (;;) {
        Token tk = token();
        // The frame test comes first: an end directive as the very last thing closes the section.
        if (preprocStack.size() <= s || preprocStack[s] != f) {
            push(tk);
            return;
        }
        if (tk.is(TokenKind::TEof)) {
            error(ErrorDef::of(ErrorKind::EInvalidPreprocessor, "Unclosed"), p, p);
            push(tk);
            return;
        }
    }
}

// ---- expressions and statements ----

ExprPtr Parser::mk(ExprDef e) { return mk(std::move(e), tokenMin, tokenMax); }
ExprPtr Parser::mk(ExprDef e, int32_t pmin) { return mk(std::move(e), pmin, tokenMax); }
// Every expression node passes through here: one unit of work and its bytes are charged, then the
// tree's own share is taken. The origin's length is added for each node. A refusal is thrown even
// when errors are resumed, so the limit can't be parsed past.
ExprPtr Parser::mk(ExprDef e, int32_t pmin, int32_t pmax) {
    // A script's parse is its work, and the tree it makes its bytes.
    runtime::ScriptBudget::spend(1);
    const size_t bytes = sizeof(Expr) + origin.size();
    runtime::ScriptBudget::made(bytes);
    ExprPtr node = runtime::make<Expr>(std::move(e), pmin, pmax, origin, line);
    // The tree is code the game holds while anything holds the tree.
    std::string refusal;
    if (!node->code.take(int64_t(bytes), &refusal))
        throwError(ErrorDef::of(ErrorKind::ECustom, refusal), pmin, pmax, origin, line);
    return node;
}

// Compares the kind alone; ensureToken is for tokens whose text matters, such as "->" or "in". On
// a mismatch with errors resumed, the wrong token stays consumed in both.
void Parser::ensure(TokenKind tk) {
    Token t = token();
    if (t.kind != tk) unexpected(t);
}

void Parser::ensureToken(const Token& tk) {
    Token t = token();
    if (!(t == tk)) unexpected(t);
}

// Consumes the next token only if it matches, and otherwise leaves the stream as it was.
bool Parser::maybe(const Token& tk) {
    Token t = token();
    if (t == tk) return true;
    push(t);
    return false;
}

std::string Parser::getIdent() {
    Token t = token();
    if (t.is(TokenKind::TId)) return std::move(t.s);
    unexpected(t);
    return {};
}

// Tells whether a statement may end without a semicolon because its last part is a block, an
// object or a switch. It follows the trailing child: "if (a) b else { }" goes from EIf to its else
// part and finds the block. A null child ends the walk with false.
bool Parser::isBlock(const Expr* e) {
    while (e) {
        const ExprDef& d = e->e;
        switch (d.kind) {
            case ExprKind::EBlock: case ExprKind::EObject: case ExprKind::ESwitch: return true;
            case ExprKind::EFunction: e = d.e1.get(); break;
            case ExprKind::EVar:
                if (d.e1) {
                    e = d.e1.get();
                    break;
                }
                return d.type && d.type->kind == CTypeKind::CTAnon;
            case ExprKind::EIf: e = d.e3 ? d.e3.get() : d.e2.get(); break;
            case ExprKind::EBinop: e = d.e2.get(); break;
            case ExprKind::EUnop:
                if (d.prefix) return false;
                e = d.e1.get();
                break;
            case ExprKind::EWhile: case ExprKind::EFor: case ExprKind::EDoWhile: e = d.e2.get(); break;
            case ExprKind::EReturn: e = d.e1.get(); break;
            case ExprKind::ETry: e = d.e2.get(); break;
            case ExprKind::EMeta: e = d.e1.get(); break;
            default: return false;
        }
    }
    return false;
}

// Reads one statement with its end and appends it. After a var, each comma starts a further
// declaration, read by calling the "var" branch without the keyword. TEof is accepted as an end
// and consumed, which is harmless because it repeats.
void Parser::parseFullExpr(ExprList& exprs) {
    ExprPtr e = parseExpr();
    exprs.push_back(e);
    Token tk = token();
    while (tk.is(TokenKind::TComma) && e && e->kind() == ExprKind::EVar) {
        e = parseStructure("var");
        exprs.push_back(e);
        tk = token();
    }
    if (tk.is(TokenKind::TSemicolon) || tk.is(TokenKind::TEof)) return;
    // Without a semicolon the token already opens the next statement, which is fine only after
    // something that ends like a block: "{ } a" passes and "a b" does not.
    if (isBlock(e.get())) push(tk);
    else unexpected(tk);
}

// Called with the "{" consumed and at least one statement to read, since parseExpr has already
// dealt with "{}". At TEof it stops by itself only when errors are resumed; otherwise the token
// goes back and the next statement reports it.
ExprPtr Parser::parseBlock(int32_t p1) {
    ExprList a;
    for (;;) {
        parseFullExpr(a);
        Token tk = token();
        if (tk.is(TokenKind::TBrClose) || (tk.is(TokenKind::TEof) && resumeErrors)) break;
        push(tk);
    }
    return mk(ExprDef::EBlock(std::move(a)), p1);
}

// Reads a complete expression: a first operand, then whatever parseExprNext can attach to it. It
// returns null after a resumed error, so the result has to be tested before it is dereferenced.
ExprPtr Parser::parseExpr() {
    DepthGuard guard(*this);
    Token tk = token();
    if (!guard.ok) return nullptr;
    const int32_t p1 = tokenMin;
    switch (tk.kind) {
        case TokenKind::TId: {
            // A null result means that the word opens no structure and is a plain name. Structures
            // go on to parseExprNext as well, so "new A().b" becomes a field access on the new
            // object.
            ExprPtr e = parseStructure(tk.s);
            if (!e) e = mk(ExprDef::EIdent(tk.s));
            return parseExprNext(std::move(e));
        }
        case TokenKind::TConst: return parseExprNext(mk(ExprDef::EConst(tk.c)));
        case TokenKind::TPOpen: {
            tk = token();
            if (tk.is(TokenKind::TPClose)) {
                ensureToken(Token::op("->"));
                ExprPtr eret = parseExpr();
                ExprPtr ret = mk(ExprDef::EReturn(std::move(eret)), p1);
                return mk(ExprDef::EFunction(nullptr, std::move(ret), {}, false, nullptr), p1);
            }
            push(tk);
            ExprPtr e = parseExpr();
            tk = token();
            // "(a, b) -> c" can't be told from a parenthesised expression until the comma. A lone
            // name in front of it is then taken as the first lambda argument, and parseLambda
            // reads the rest. "(a)" and "(a : T)" become nodes that parseExprNext turns into a
            // lambda if "->" follows.
            bool ident = e && e->kind() == ExprKind::EIdent;
            if (tk.is(TokenKind::TPClose)) return parseExprNext(mk(ExprDef::EParent(std::move(e)), p1, tokenMax));
            if (tk.is(TokenKind::TDoubleDot)) {
                CTypePtr t = parseType();
                tk = token();
                if (tk.is(TokenKind::TPClose))
                    return parseExprNext(mk(ExprDef::ECheckType(std::move(e), std::move(t)), p1, tokenMax));
                if (tk.is(TokenKind::TComma) && ident)
                    return parseLambda({Argument{e->e.name, false, std::move(t), nullptr}}, pmin(e.get()));
                unexpected(tk);
                return nullptr;
            }
            if (tk.is(TokenKind::TComma) && ident)
                return parseLambda({Argument{e->e.name, false, nullptr, nullptr}}, pmin(e.get()));
            unexpected(tk);
            return nullptr;
        }
        case TokenKind::TBrOpen: {
            tk = token();
            if (tk.is(TokenKind::TBrClose)) return parseExprNext(mk(ExprDef::EObject({}), p1));
            bool key = tk.is(TokenKind::TId) ||
                       (allowJSON && tk.is(TokenKind::TConst) && tk.c.kind == Const::CString);
            // Two tokens decide between object and block: "{ a :" opens an object, and anything
            // else a block. They go back in reverse order, so tk comes out first again. An object
            // can be continued by an operator or a dot, while a block is returned as it is.
            if (key) {
                Token tk2 = token();
                push(tk2);
                push(tk);
                if (tk2.is(TokenKind::TDoubleDot)) return parseObject(p1);
            } else {
                push(tk);
            }
            return parseBlock(p1);
        }
        case TokenKind::TOp: {
            if (tk.s == "-") {
                const int32_t start = tokenMin;
                ExprPtr e = parseExpr();
                if (!e) return makeUnop("-", std::move(e));
                if (e->kind() == ExprKind::EConst && e->e.value.kind == Const::CInt)
                    return mk(ExprDef::EConst(Const::ofInt(int32_t(0u - uint32_t(e->e.value.i)))), start, pmax(e.get()));
                if (e->kind() == ExprKind::EConst && e->e.value.kind == Const::CFloat)
                    return mk(ExprDef::EConst(Const::ofFloat(-e->e.value.f)), start, pmax(e.get()));
                return makeUnop("-", std::move(e));
            }
            if (priorityOf(tk.s) < 0) return makeUnop(tk.s, parseExpr());
            unexpected(tk);
            return nullptr;
        }
        case TokenKind::TBkOpen: {
            ExprList a;
            tk = token();
            while (!tk.is(TokenKind::TBkClose) && !(tk.is(TokenKind::TEof) && resumeErrors)) {
                push(tk);
                a.push_back(parseExpr());
                tk = token();
                if (tk.is(TokenKind::TComma)) tk = token();
            }
            if (a.size() == 1 && a[0] &&
                (a[0]->kind() == ExprKind::EFor || a[0]->kind() == ExprKind::EWhile ||
                 a[0]->kind() == ExprKind::EDoWhile)) {
                // A single loop in brackets is a comprehension and is rewritten as a block. "[for
                // (i in a) i]" becomes var __a_0 = []; for (i in a) __a_0.push(i); __a_0. Counting
                // uid up keeps the names of nested comprehensions apart.
                std::string tmp = "__a_" + std::to_string(uid++);
                ExprList body;
                body.push_back(mk(ExprDef::EVar(tmp, nullptr, mk(ExprDef::EArrayDecl({}), p1)), p1));
                body.push_back(mapCompr(tmp, a[0]));
                body.push_back(mk(ExprDef::EIdent(tmp), p1));
                return parseExprNext(mk(ExprDef::EBlock(std::move(body)), p1));
            }
            return parseExprNext(mk(ExprDef::EArrayDecl(std::move(a)), p1));
        }
        case TokenKind::TMeta:
            if (allowMetadata) {
                bool has = false;
                // Arguments are read before the annotated expression, so a "(" right after the
                // name opens the argument list and does not belong to that expression.
                ExprList args = parseMetaArgs(has);
                ExprPtr inner = parseExpr();
                return mk(ExprDef::EMeta(tk.s, std::move(args), has, std::move(inner)), p1);
            }
            [[fallthrough]];
        default:
            unexpected(tk);
            return nullptr;
    }
}

// Attaches one postfix or binary operator to e1 and recurses for the next. A binary operator first
// reads the whole remaining expression as its right side, and makeBinop then regroups by priority.
// Any token that can't continue the expression goes back, and e1 is the result.
ExprPtr Parser::parseExprNext(ExprPtr e1) {
    DepthGuard guard(*this);
    Token tk = token();
    if (!guard.ok) return e1;
    const Expr* x = e1.get();
    switch (tk.kind) {
        case TokenKind::TOp: {
            if (tk.s == "->") {
                const Expr* id = nullptr;
                CTypePtr t;
                if (x && x->kind() == ExprKind::EIdent) id = x;
                else if (x && x->kind() == ExprKind::EParent && x->e.e1 && x->e.e1->kind() == ExprKind::EIdent)
                    id = x->e.e1.get();
                else if (x && x->kind() == ExprKind::ECheckType && x->e.e1 && x->e.e1->kind() == ExprKind::EIdent) {
                    id = x->e.e1.get();
                    t = x->e.type;
                }
                if (id) {
                    std::string name = id->e.name;
                    ExprPtr eret = parseExpr();
                    // The body of an arrow function is wrapped in a return, so its value becomes
                    // the result. It reaches as far as parseExpr does: in "x -> x + 1" the sum
                    // belongs to the body.
                    ExprPtr ret = mk(ExprDef::EReturn(eret), pmin(eret.get()));
                    auto args = std::make_shared<std::vector<Argument>>();
                    args->push_back(Argument{std::move(name), false, std::move(t), nullptr});
                    return mk(ExprDef::EFunction(std::move(args), std::move(ret), {}, false, nullptr), pmin(x));
                }
                unexpected(tk);
                return makeBinop(tk.s, std::move(e1), parseExpr());
            }
            if (priorityOf(tk.s) == -1) {
                // After a block the operator belongs to the next statement, as in "if (a) { }
                // ++b", so it goes back instead of turning into a postfix.
                if (isBlock(x) || (x && x->kind() == ExprKind::EParent)) {
                    push(tk);
                    return e1;
                }
                // x points into e1, which is moved in the call below. C++ doesn't fix the order in
                // which arguments are evaluated, so the position is read beforehand here and in
                // the branches that follow.
                const int32_t start = pmin(x);
                return parseExprNext(mk(ExprDef::EUnop(tk.s, false, std::move(e1)), start));
            }
            return makeBinop(tk.s, std::move(e1), parseExpr());
        }
        case TokenKind::TDot: {
            std::string name = getIdent();
            const int32_t start = pmin(x);
            return parseExprNext(mk(ExprDef::EField(std::move(e1), std::move(name)), start));
        }
        case TokenKind::TPOpen: {
            ExprList args = parseExprList(TokenKind::TPClose);
            const int32_t start = pmin(x);
            return parseExprNext(mk(ExprDef::ECall(std::move(e1), std::move(args)), start));
        }
        case TokenKind::TBkOpen: {
            ExprPtr e2 = parseExpr();
            ensure(TokenKind::TBkClose);
            const int32_t start = pmin(x);
            return parseExprNext(mk(ExprDef::EArray(std::move(e1), std::move(e2)), start));
        }
        case TokenKind::TQuestion: {
            ExprPtr e2 = parseExpr();
            ensure(TokenKind::TDoubleDot);
            ExprPtr e3 = parseExpr();
            const int32_t start = pmin(x), end = pmax(e3.get());
            return mk(ExprDef::ETernary(std::move(e1), std::move(e2), std::move(e3)), start, end);
        }
        default:
            push(tk);
            return e1;
    }
}

// Combines e1 with a right side that has already swallowed the rest. In "a * b + c" it gets "b +
// c"; since "*" (1) is at most "+" (2), the new operator goes down to the left operand, giving (a
// * b) + c. Equal priorities do the same, so "a - b - c" groups from the left. In "a + b * c" 2
// exceeds 1 and the right side stays whole. Parentheses survive as EParent nodes, which are not
// opened here.
ExprPtr Parser::makeBinop(const std::string& op, ExprPtr e1, ExprPtr e) {
    if (!e) {
        const int32_t a = pmin(e1.get()), b = pmax(e1.get());
        return mk(ExprDef::EBinop(op, std::move(e1), nullptr), a, b);
    }
    const ExprDef& d = e->e;
    const int32_t start = pmin(e1.get());
    if (d.kind == ExprKind::EBinop) {
        if (priorityOf(op) <= priorityOf(d.name) && !rightAssoc(op)) {
            ExprPtr left = makeBinop(op, std::move(e1), d.e1);
            return mk(ExprDef::EBinop(d.name, std::move(left), d.e2), start, pmax(d.e2.get()));
        }
        const int32_t end = pmax(e.get());
        return mk(ExprDef::EBinop(op, std::move(e1), std::move(e)), start, end);
    }
    // A ternary binds looser than the other operators: in "a == b ? c : d" the comparison is moved
    // into the condition. Right-associative ones keep it whole, so "x = a ? b : c" assigns the
    // chosen value.
    if (d.kind == ExprKind::ETernary) {
        const int32_t end = pmax(e.get());
        if (rightAssoc(op)) return mk(ExprDef::EBinop(op, std::move(e1), std::move(e)), start, end);
        ExprPtr cond = makeBinop(op, std::move(e1), d.e1);
        return mk(ExprDef::ETernary(std::move(cond), d.e2, d.e3), start, end);
    }
    const int32_t end = pmax(e.get());
    return mk(ExprDef::EBinop(op, std::move(e1), std::move(e)), start, end);
}

// The operand was read by parseExpr and may be a whole binary or ternary expression, so the
// operator is moved down to its leftmost operand. "!a && b" arrives as "!" over "a && b" and
// leaves as (!a) && b.
ExprPtr Parser::makeUnop(const std::string& op, ExprPtr e) {
    if (!e) return nullptr;
    const ExprDef& d = e->e;
    if (d.kind == ExprKind::EBinop) {
        const int32_t a = pmin(d.e1.get()), b = pmax(d.e2.get());
        return mk(ExprDef::EBinop(d.name, makeUnop(op, d.e1), d.e2), a, b);
    }
    if (d.kind == ExprKind::ETernary) {
        const int32_t a = pmin(d.e1.get()), b = pmax(d.e3.get());
        return mk(ExprDef::ETernary(makeUnop(op, d.e1), d.e2, d.e3), a, b);
    }
    const int32_t a = pmin(e.get()), b = pmax(e.get());
    return mk(ExprDef::EUnop(op, true, std::move(e)), a, b);
}

// Entered after the first argument and its comma, with that argument already in args. Types are
// read here whatever allowTypes says, and optional arguments and defaults have no notation in this
// form.
ExprPtr Parser::parseLambda(std::vector<Argument> args, int32_t start) {
    for (;;) {
        std::string name = getIdent();
        CTypePtr t = maybe(Token(TokenKind::TDoubleDot)) ? parseType() : nullptr;
        args.push_back(Argument{std::move(name), false, std::move(t), nullptr});
        Token tk = token();
        if (tk.is(TokenKind::TComma)) continue;
        if (!tk.is(TokenKind::TPClose)) unexpected(tk);
        break;
    }
    ensureToken(Token::op("->"));
    ExprPtr eret = parseExpr();
    ExprPtr ret = mk(ExprDef::EReturn(std::move(eret)), start);
    return mk(ExprDef::EFunction(std::make_shared<std::vector<Argument>>(std::move(args)), std::move(ret), {}, false,
                                 nullptr),
              start);
}

// Rebuilds the nest of loops in a comprehension so that its innermost value is pushed onto tmp.
// "for (i in a) if (i > 0) i * 2" becomes "for (i in a) if (i > 0) tmp.push(i * 2)". New nodes are
// made for the path, and the untouched parts are shared with the old tree.
ExprPtr Parser::mapCompr(const std::string& tmp, const ExprPtr& e) {
    if (!e) return nullptr;
    const ExprDef& d = e->e;
    ExprDef out;
    switch (d.kind) {
        case ExprKind::EFor: out = ExprDef::EFor(d.name, d.e1, mapCompr(tmp, d.e2)); break;
        case ExprKind::EWhile: out = ExprDef::EWhile(d.e1, mapCompr(tmp, d.e2)); break;
        case ExprKind::EDoWhile: out = ExprDef::EDoWhile(d.e1, mapCompr(tmp, d.e2)); break;
        case ExprKind::EParent: out = ExprDef::EParent(mapCompr(tmp, d.e1)); break;
        default:
            // Without an else, a false condition adds no element, so the push goes inside. An if
            // with an else yields a value both ways and is pushed as a whole, as is a block of
            // several statements.
            if (d.kind == ExprKind::EIf && !d.e3) {
                out = ExprDef::EIf(d.e1, mapCompr(tmp, d.e2), nullptr);
            } else if (d.kind == ExprKind::EBlock && d.list.size() == 1) {
                out = ExprDef::EBlock({mapCompr(tmp, d.list[0])});
            } else {
                ExprPtr id = mk(ExprDef::EIdent(tmp), e->pmin, e->pmax);
                ExprPtr field = mk(ExprDef::EField(std::move(id), "push"), e->pmin, e->pmax);
                out = ExprDef::ECall(std::move(field), {e});
            }
    }
    return mk(std::move(out), e->pmin, e->pmax);
}

// Called with the opening token consumed, and it consumes the closing one. An expression must
// follow each comma, so a trailing comma is an error here, unlike in an array or object literal.
ExprList Parser::parseExprList(TokenKind etk) {
    ExprList args;
    Token tk = token();
    if (tk.kind == etk) return args;
    push(tk);
    for (;;) {
        args.push_back(parseExpr());
        tk = token();
        if (tk.is(TokenKind::TComma)) continue;
        if (tk.kind != etk) unexpected(tk);
        break;
    }
    return args;
}

// Reads statements until the next case, default or "}", which stays in the stream for the switch
// loop. One statement is returned bare, and none gives an empty block.
ExprPtr Parser::parseCaseBody() {
    ExprList stmts;
    for (;;) {
        Token tk = token();
        push(tk);
        if (tk.isId("case") || tk.isId("default") || tk.is(TokenKind::TBrClose)) break;
        if (tk.is(TokenKind::TEof) && resumeErrors) break;
        parseFullExpr(stmts);
    }
    if (stmts.size() == 1) return stmts[0];
    if (stmts.empty()) return mk(ExprDef::EBlock({}), tokenMin, tokenMin);
    const int32_t a = pmin(stmts.front().get()), b = pmax(stmts.back().get());
    return mk(ExprDef::EBlock(std::move(stmts)), a, b);
}

// Reads the construct whose keyword was just consumed, and returns null if the word is none. p1 is
// taken first, while tokenMin still points at the keyword.
ExprPtr Parser::parseStructure(const std::string& id) {
    int32_t p1 = tokenMin;
    if (id == "if") {
        ensure(TokenKind::TPOpen);
        ExprPtr cond = parseExpr();
        ensure(TokenKind::TPClose);
        ExprPtr then = parseExpr();
        Token tk = token();
        bool semic = false;
        // A semicolon is allowed between the first branch and else, as in "if (a) b; else c". If
        // no else follows, both tokens go back, the later one first, so the semicolon comes out
        // next and ends the statement.
        if (tk.is(TokenKind::TSemicolon)) {
            semic = true;
            tk = token();
        }
        if (tk.isId("else")) {
            ExprPtr other = parseExpr();
            const int32_t end = pmax(other.get());
            return mk(ExprDef::EIf(std::move(cond), std::move(then), std::move(other)), p1, end);
        }
        push(tk);
        if (semic) push(Token(TokenKind::TSemicolon));
        return mk(ExprDef::EIf(std::move(cond), std::move(then), nullptr), p1, tokenMax);
    }
    if (id == "var") {
        std::string name = getIdent();
        Token tk = token();
        CTypePtr type;
        // With allowTypes off the ":" is not taken here and goes back to the caller, which has no
        // use for it in this place.
        if (tk.is(TokenKind::TDoubleDot) && allowTypes) {
            type = parseType();
            tk = token();
        }
        if (tk.isOp("=")) {
            ExprPtr init = parseExpr();
            const int32_t end = pmax(init.get());
            return mk(ExprDef::EVar(std::move(name), std::move(type), std::move(init)), p1, end);
        }
        push(tk);
        return mk(ExprDef::EVar(std::move(name), std::move(type), nullptr), p1, tokenMax);
    }
    if (id == "while") {
        // A parenthesised condition ends at its ")": a body starting with "-", "(", "[" or "."
        // must not join the condition.
        ExprPtr cond;
        Token tk = token();
        if (tk.is(TokenKind::TPOpen)) {
            const int32_t open = tokenMin;
            ExprPtr inner = parseExpr();
            ensure(TokenKind::TPClose);
            cond = mk(ExprDef::EParent(std::move(inner)), open, tokenMax);
        } else {
            push(tk);
            cond = parseExpr();
        }
        ExprPtr body = parseExpr();
        const int32_t end = pmax(body.get());
        return mk(ExprDef::EWhile(std::move(cond), std::move(body)), p1, end);
    }
    if (id == "do") {
        ExprPtr body = parseExpr();
        Token tk = token();
        if (!tk.isId("while")) unexpected(tk);
        ExprPtr cond = parseExpr();
        const int32_t end = pmax(cond.get());
        return mk(ExprDef::EDoWhile(std::move(cond), std::move(body)), p1, end);
    }
    if (id == "for") {
        ensure(TokenKind::TPOpen);
        std::string var = getIdent();
        ensureToken(Token::id("in"));
        ExprPtr it = parseExpr();
        ensure(TokenKind::TPClose);
        ExprPtr body = parseExpr();
        const int32_t end = pmax(body.get());
        return mk(ExprDef::EFor(std::move(var), std::move(it), std::move(body)), p1, end);
    }
    if (id == "break") return mk(ExprDef::EBreak(), p1, tokenMax);
    if (id == "continue") return mk(ExprDef::EContinue(), p1, tokenMax);
    if (id == "else") {
        unexpected(Token::id("else"));
        return nullptr;
    }
    bool isFunction = id == "function";
    if (id == "inline") {
        // inline is accepted only before function and is not recorded in the node, whose range
        // starts at the function keyword.
        if (!maybe(Token::id("function"))) unexpected(Token::id("inline"));
        p1 = tokenMin;
        isFunction = true;
    }
    if (isFunction) {
        Token tk = token();
        std::string name;
        bool hasName = false;
        if (tk.is(TokenKind::TId)) {
            name = std::move(tk.s);
            hasName = true;
        } else {
            push(tk);
        }
        FunctionHead head = parseFunctionDecl();
        const int32_t end = pmax(head.body.get());
        return mk(ExprDef::EFunction(std::move(head.args), std::move(head.body), std::move(name), hasName,
                                     std::move(head.ret)),
                  p1, end);
    }
    if (id == "return") {
        Token tk = token();
        push(tk);
        // Only a semicolon right after the keyword makes an empty return; anything else has to be
        // an expression.
        if (tk.is(TokenKind::TSemicolon)) return mk(ExprDef::EReturn(nullptr), p1, tokenMax);
        ExprPtr e = parseExpr();
        const int32_t end = pmax(e.get());
        return mk(ExprDef::EReturn(std::move(e)), p1, end);
    }
    if (id == "new") {
        std::string path = getIdent();
        for (;;) {
            Token tk = token();
            if (tk.is(TokenKind::TDot)) {
                path += '.';
                path += getIdent();
            } else {
                if (!tk.is(TokenKind::TPOpen)) unexpected(tk);
                break;
            }
        }
        ExprList args = parseExprList(TokenKind::TPClose);
        return mk(ExprDef::ENew(std::move(path), std::move(args)), p1, tokenMax);
    }
    if (id == "throw") {
        ExprPtr e = parseExpr();
        const int32_t end = pmax(e.get());
        return mk(ExprDef::EThrow(std::move(e)), p1, end);
    }
    if (id == "try") {
        ExprPtr body = parseExpr();
        ensureToken(Token::id("catch"));
        ensure(TokenKind::TPOpen);
        std::string var = getIdent();
        ensure(TokenKind::TDoubleDot);
        CTypePtr type;
        // Without types the catch clause must say Dynamic literally, and the node then carries no
        // type.
        if (allowTypes) type = parseType();
        else ensureToken(Token::id("Dynamic"));
        ensure(TokenKind::TPClose);
        ExprPtr handler = parseExpr();
        const int32_t end = pmax(handler.get());
        return mk(ExprDef::ETry(std::move(body), std::move(var), std::move(type), std::move(handler)), p1, end);
    }
    if (id == "switch") {
        ExprPtr subject = parseExpr();
        ensure(TokenKind::TBrOpen);
        std::vector<SwitchCase> cases;
        ExprPtr def;
        bool hasDefault = false;
        for (;;) {
            Token tk = token();
            if (tk.isId("case")) {
                cases.emplace_back();
                // Values separated by commas share one body: "case 1, 2: a" gives one entry with
                // two values. The default branch is kept apart from the cases and may stand
                // anywhere among them, but only once.
                const size_t at = cases.size() - 1;
                for (;;) {
                    ExprPtr v = parseExpr();
                    cases[at].values.push_back(std::move(v));
                    tk = token();
                    if (!tk.is(TokenKind::TComma)) break;
                }
                if (!tk.is(TokenKind::TDoubleDot)) unexpected(tk);
                ExprPtr body = parseCaseBody();
                cases[at].expr = std::move(body);
            } else if (tk.isId("default")) {
                if (hasDefault) unexpected(tk);
                ensure(TokenKind::TDoubleDot);
                def = parseCaseBody();
                hasDefault = true;
            } else {
                // Any token that doesn't open a branch ends the switch, so with errors resumed the
                // loop also stops at TEof.
                if (!tk.is(TokenKind::TBrClose)) unexpected(tk);
                break;
            }
        }
        return mk(ExprDef::ESwitch(std::move(subject), std::move(cases), std::move(def)), p1, tokenMax);
    }
    return nullptr;
}

// The first key was only looked at by parseExpr and is read again here. A comma may come before
// the closing brace, since the next round accepts "}" in place of a key.
ExprPtr Parser::parseObject(int32_t p1) {
    std::vector<ObjectField> fields;
    for (;;) {
        Token tk = token();
        std::string name;
        if (tk.is(TokenKind::TId)) {
            name = std::move(tk.s);
        } else if (tk.is(TokenKind::TConst)) {
            if (!allowJSON) unexpected(tk);
            if (tk.c.kind == Const::CString) name = tk.c.s;
            else unexpected(tk);
        } else {
            if (!tk.is(TokenKind::TBrClose)) unexpected(tk);
            break;
        }
        ensure(TokenKind::TDoubleDot);
        ExprPtr e = parseExpr();
        fields.push_back(ObjectField{std::move(name), std::move(e)});
        tk = token();
        if (tk.is(TokenKind::TBrClose)) break;
        if (!tk.is(TokenKind::TComma)) unexpected(tk);
    }
    return parseExprNext(mk(ExprDef::EObject(std::move(fields)), p1, tokenMax));
}

// ---- declarations and types ----

ArgumentList Parser::parseFunctionArgs() {
    auto args = std::make_shared<std::vector<Argument>>();
    Token tk = token();
    if (tk.is(TokenKind::TPClose)) return args;
    for (;;) {
        Argument a;
        if (tk.is(TokenKind::TQuestion)) {
            a.opt = true;
            tk = token();
        }
        if (!tk.is(TokenKind::TId)) {
            unexpected(tk);
            return args;
        }
        a.name = std::move(tk.s);
        if (allowTypes) {
            if (maybe(Token(TokenKind::TDoubleDot))) a.t = parseType();
            if (maybe(Token::op("="))) a.value = parseExpr();
        }
        args->push_back(std::move(a));
        tk = token();
        if (tk.is(TokenKind::TComma)) {
            tk = token();
            continue;
        }
        if (tk.is(TokenKind::TPClose)) break;
        // If this returns, the same token is tried as the start of another argument, so a missing
        // comma loses no name. TEof has to leave the loop explicitly.
        unexpected(tk);
        if (tk.is(TokenKind::TEof)) break;
    }
    return args;
}

Parser::FunctionHead Parser::parseFunctionDecl() {
    FunctionHead head;
    ensure(TokenKind::TPOpen);
    head.args = parseFunctionArgs();
    if (allowTypes) {
        Token tk = token();
        if (tk.is(TokenKind::TDoubleDot)) head.ret = parseType();
        else push(tk);
    }
    head.body = parseExpr();
    return head;
}

// hasArgs tells "@m" from "@m()", which both give an empty list. Without a "(" the token goes back
// and nothing is consumed.
ExprList Parser::parseMetaArgs(bool& hasArgs) {
    ExprList args;
    Token tk = token();
    if (!tk.is(TokenKind::TPOpen)) {
        push(tk);
        hasArgs = false;
        return args;
    }
    hasArgs = true;
    tk = token();
    if (tk.is(TokenKind::TPClose)) return args;
    push(tk);
    for (;;) {
        args.push_back(parseExpr());
        tk = token();
        if (tk.is(TokenKind::TPClose)) break;
        if (tk.is(TokenKind::TComma)) continue;
        unexpected(tk);
        if (tk.is(TokenKind::TEof)) break;  // no exit of its own while errors are resumed
    }
    return args;
}

Metadata Parser::parseMetadata() {
    Metadata meta;
    for (;;) {
        Token tk = token();
        if (!tk.is(TokenKind::TMeta)) {
            push(tk);
            return meta;
        }
        MetadataEntry m;
        m.name = std::move(tk.s);
        m.params = parseMetaArgs(m.hasParams);
        meta.push_back(std::move(m));
    }
}

// Modifiers come after the metadata, in any order, until function or var settles the kind. Each
// round consumes a token, so the class loop advances even when null is returned for an unknown
// word.
std::shared_ptr<FieldDecl> Parser::parseField() {
    auto f = std::make_shared<FieldDecl>();
    f->meta = parseMetadata();
    for (;;) {
        std::string id = getIdent();
        if (id == "public") f->access.push_back(FieldAccess::APublic);
        else if (id == "private") f->access.push_back(FieldAccess::APrivate);
        else if (id == "inline") f->access.push_back(FieldAccess::AInline);
        else if (id == "static") f->access.push_back(FieldAccess::AStatic);
        else if (id == "override") f->access.push_back(FieldAccess::AOverride);
        else if (id == "macro") f->access.push_back(FieldAccess::AMacro);
        else if (id == "function") {
            f->name = getIdent();
            FunctionHead head = parseFunctionDecl();
            f->kind = FieldDecl::KFunction;
            f->function = FunctionDecl{std::move(head.args), std::move(head.body), std::move(head.ret)};
            return f;
        } else if (id == "var") {
            f->name = getIdent();
            VarDecl& v = f->var;
            if (maybe(Token(TokenKind::TPOpen))) {
                v.hasAccessors = true;
                v.get = getIdent();
                ensure(TokenKind::TComma);
                v.set = getIdent();
                ensure(TokenKind::TPClose);
            }
            if (maybe(Token(TokenKind::TDoubleDot))) v.type = parseType();
            if (maybe(Token::op("="))) v.expr = parseExpr();
            // A value that ends in a block, or an anonymous structure type without a value, needs
            // no semicolon: "var f = function() { }" may end there. One that is present is still
            // consumed.
            bool optional = v.expr ? isBlock(v.expr.get()) : (v.type && v.type->kind == CTypeKind::CTAnon);
            if (optional) maybe(Token(TokenKind::TSemicolon));
            else ensure(TokenKind::TSemicolon);
            f->kind = FieldDecl::KVar;
            return f;
        } else {
            unexpected(Token::id(id));
            return nullptr;
        }
    }
}

// Metadata and the words private and extern come before the keyword, but only a class or a typedef
// keeps the metadata, and only a class keeps extern.
std::shared_ptr<ModuleDecl> Parser::parseModuleDecl() {
    auto d = std::make_shared<ModuleDecl>();
    Metadata meta = parseMetadata();
    std::string id = getIdent();
    bool isPrivate = false, isExtern = false;
    while (id == "extern" || id == "private") {
        if (id == "extern") isExtern = true;
        else isPrivate = true;
        id = getIdent();
    }
    if (id == "package") {
        d->kind = ModuleDecl::DPackage;
        d->path = parsePath();
        ensure(TokenKind::TSemicolon);
        return d;
    }
    if (id == "import") {
        d->kind = ModuleDecl::DImport;
        d->path.push_back(getIdent());
        for (;;) {
            Token tk = token();
            if (!tk.is(TokenKind::TDot)) {
                push(tk);
                break;
            }
            tk = token();
            if (tk.is(TokenKind::TId)) d->path.push_back(std::move(tk.s));
            else if (tk.isOp("*")) d->everything = true;
            else {
                unexpected(tk);
                if (tk.is(TokenKind::TEof)) break;
            }
        }
        ensure(TokenKind::TSemicolon);
        return d;
    }
    if (id == "class") {
        d->kind = ModuleDecl::DClass;
        ClassDecl& c = d->cls;
        c.name = getIdent();
        c.meta = std::move(meta);
        c.isPrivate = isPrivate;
        c.isExtern = isExtern;
        parseParams();
        for (;;) {
            Token tk = token();
            if (tk.isId("extends")) {
                c.extend = parseType();
            } else if (tk.isId("implements")) {
                c.implement.push_back(parseType());
            } else {
                push(tk);
                break;
            }
        }
        ensure(TokenKind::TBrOpen);
        while (!maybe(Token(TokenKind::TBrClose))) {
            // Without this test a class left open would loop forever when errors are resumed. The
            // end token goes back so that the module loop sees it as well.
            if (resumeErrors && maybe(Token(TokenKind::TEof))) {
                push(Token(TokenKind::TEof));
                break;
            }
            if (auto f = parseField()) c.fields.push_back(std::move(*f));
        }
        return d;
    }
    if (id == "typedef") {
        d->kind = ModuleDecl::DTypedef;
        TypeDecl& t = d->typedefDecl;
        t.name = getIdent();
        t.meta = std::move(meta);
        t.isPrivate = isPrivate;
        parseParams();
        Token tk = token();
        if (!tk.isOp("=")) unexpected(tk);
        t.t = parseType();
        return d;
    }
    unexpected(Token::id(id));
    return nullptr;
}

// Reads one type with any arrows after it. As with expressions, null is returned after a resumed
// error.
CTypePtr Parser::parseType() {
    DepthGuard guard(*this);
    Token tk = token();
    if (!guard.ok) return nullptr;
    switch (tk.kind) {
        case TokenKind::TId: {
            push(tk);
            std::vector<std::string> path = parsePath();
            std::vector<CTypePtr> params;
            bool has = false;
            tk = token();
            if (tk.isOp("<")) {
                has = true;
                for (;;) {
                    params.push_back(parseType());
                    tk = token();
                    if (tk.is(TokenKind::TComma)) continue;
                    if (tk.isOp(">")) break;
                    // The lexer joins ">" with what follows. In "Map<A, Array<B>>" the inner list
                    // meets ">>", closes, and leaves ">" for the outer one; in "Array<A>=" the
                    // rest is "=", which a variable declaration then reads.
                    if (tk.is(TokenKind::TOp) && tk.s.size() > 1 && tk.s[0] == '>') {
                        // ">>" closes two lists at once: the rest goes back as an operator of its own,
                        // read after anything already pending.
                        tokens.insert(tokens.begin(), PendingToken{Token::op(tk.s.substr(1)), tokenMin + 1, tokenMax});
                        break;
                    }
                    unexpected(tk);
                    break;
                }
            } else {
                push(tk);
            }
            return parseTypeNext(CType::makePath(std::move(path), std::move(params), has));
        }
        case TokenKind::TPOpen: {
            // Two tokens tell named arguments from plain types: "()" and "(a : T" go to
            // parseFunctionArgs, while "(A, B)" and "(A)" are read as types. The later token is
            // pushed first to keep the order.
            Token a = token();
            Token b = token();
            push(b);
            push(a);
            if (a.is(TokenKind::TPClose) || (a.is(TokenKind::TId) && b.is(TokenKind::TDoubleDot))) {
                // Named arguments always carry their types here, whatever allowTypes says.
                const bool keep = allowTypes;
                allowTypes = true;
                ArgumentList args;
                try {
                    args = parseFunctionArgs();
                } catch (...) {
                    allowTypes = keep;
                    throw;
                }
                allowTypes = keep;
                std::vector<CTypePtr> list;
                for (Argument& arg : *args) {
                    if (arg.value)
                        error(ErrorDef::of(ErrorKind::ECustom, "Default values not allowed in function types"),
                              arg.value->pmin, arg.value->pmax);
                    CTypePtr t = arg.opt ? CType::makeOpt(arg.t) : arg.t;
                    list.push_back(CType::makeNamed(arg.name, std::move(t)));
                }
                return finishFunctionType(std::move(list));
            }
            CTypePtr t1 = parseType();
            tk = token();
            if (tk.is(TokenKind::TPClose)) return parseTypeNext(CType::makeParent(std::move(t1)));
            if (tk.is(TokenKind::TComma)) {
                std::vector<CTypePtr> list{std::move(t1)};
                do {
                    list.push_back(parseType());
                } while (maybe(Token(TokenKind::TComma)));
                ensure(TokenKind::TPClose);
                return finishFunctionType(std::move(list));
            }
            unexpected(tk);
            return nullptr;
        }
        case TokenKind::TBrOpen: {
            // Takes both notations, "{ a : A, b : B }" and "{ var a : A; }", where the var form
            // ends in a semicolon and needs no comma. Metadata collects in pending until the field
            // it belongs to arrives.
            std::vector<StructureField> fields;
            Metadata pending;
            bool hasPending = false;
            for (;;) {
                tk = token();
                if (tk.is(TokenKind::TBrClose)) break;
                if (tk.is(TokenKind::TMeta)) {
                    hasPending = true;
                    MetadataEntry m;
                    m.name = std::move(tk.s);
                    m.params = parseMetaArgs(m.hasParams);
                    pending.push_back(std::move(m));
                    continue;
                }
                if (!tk.is(TokenKind::TId)) {
                    unexpected(tk);
                    break;
                }
                const bool varForm = tk.s == "var";
                std::string name = varForm ? getIdent() : std::move(tk.s);
                ensure(TokenKind::TDoubleDot);
                CTypePtr t = parseType();
                fields.push_back(StructureField{std::move(name), std::move(t), std::move(pending), hasPending});
                // A vector that was moved from has unspecified contents, so it is emptied before
                // it collects metadata for the next field.
                pending.clear();
                hasPending = false;
                if (varForm) {
                    ensure(TokenKind::TSemicolon);
                    continue;
                }
                tk = token();
                if (tk.is(TokenKind::TBrClose)) break;
                if (!tk.is(TokenKind::TComma)) unexpected(tk);
            }
            return parseTypeNext(CType::makeAnon(std::move(fields)));
        }
        default:
            unexpected(tk);
            return nullptr;
    }
}

// Called after a parenthesised argument list, which must be followed by "->". Later arrows belong
// to the return type: "(A, B) -> C -> D" returns a function from C to D.
CTypePtr Parser::finishFunctionType(std::vector<CTypePtr> args) {
    Token tk = token();
    if (!tk.isOp("->")) unexpected(tk);
    CTypePtr ret = parseType();
    return CType::makeFun(std::move(args), std::move(ret));
}

CTypePtr Parser::parseTypeNext(CTypePtr t) {
    Token tk = token();
    if (!tk.isOp("->")) {
        push(tk);
        return t;
    }
    CTypePtr t2 = parseType();
    // "A -> B -> C" is one function with two arguments: the right side arrives as a function from
    // B to C, and A is put in front of its parameters. "A -> (B -> C)" stays a function returning
    // a function, because the parentheses give a node of another kind.
    if (t2 && t2->kind == CTypeKind::CTFun) {
        t2->params.insert(t2->params.begin(), std::move(t));
        return t2;
    }
    return CType::makeFun({std::move(t)}, std::move(t2));
}

std::vector<std::string> Parser::parsePath() {
    std::vector<std::string> path{getIdent()};
    for (;;) {
        Token tk = token();
        if (!tk.is(TokenKind::TDot)) {
            push(tk);
            return path;
        }
        path.push_back(getIdent());
    }
}

// Type parameters on a class or typedef are refused; the call only looks for the opening "<" right
// after the name.
void Parser::parseParams() {
    if (maybe(Token::op("<")))
        error(ErrorDef::of(ErrorKind::EInvalidOp, "Unsupported class type parameters"), readPos, readPos);
}

}  // namespace iscript
