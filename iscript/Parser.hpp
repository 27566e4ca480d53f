#pragma once
// The parser of the inline script language: tokenizer, conditional sections, expressions,
// statements, types and module declarations. One object serves many texts, one at a time;
// every parse starts from a clean reading state but keeps `line`, the flags and the defined names.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "iscript/Expr.hpp"
#include "runtime/Dynamic.hpp"

namespace iscript {

class Parser final : public runtime::Object {
    RT_CLASS(Parser)
public:
    struct PendingToken {
        Token t;
        int32_t min = 0;
        int32_t max = 0;
    };
    // An open conditional section; compared by identity while a branch is skipped.
    struct PreprocFrame {
        bool r = false;
    };
    // The head of a function: what follows its name.
    struct FunctionHead {
        ArgumentList args;
        CTypePtr ret;
        ExprPtr body;
    };

    Parser();

    // ---- entries ----
    ExprPtr parseString(std::string_view s, const std::string& origin = "iscript");
    Module parseModule(std::string_view content, const std::string& origin = "iscript");

    // ---- settings and state (public: scripts reach every field by name) ----
    int32_t line = 1;
    std::string opChars = "+*/-=!><&|^%~";
    std::string identChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
    std::unordered_map<std::string, int32_t> opPriority;
    std::unordered_map<std::string, bool> opRightAssoc;
    // Names known to conditional sections: a string map value, shared with whoever set it.
    runtime::Dynamic preprocesorValues;
    bool allowJSON = false;
    bool allowTypes = false;
    bool allowMetadata = false;
    bool resumeErrors = false;
    std::string input;
    int32_t readPos = 0;
    int32_t char_ = -1;
    std::array<bool, 256> ops{};
    std::array<bool, 256> idents{};
    int32_t uid = 0;
    std::string origin = "iscript";
    int32_t tokenMin = 0, tokenMax = 0, oldTokenMin = 0, oldTokenMax = 0;
    std::vector<PendingToken> tokens;  // the next one to read at the back
    std::vector<std::shared_ptr<PreprocFrame>> preprocStack;

    // ---- token stream ----
    void initParser(const std::string& origin);
    Token token();
    void push(const Token& tk);
    int32_t readChar();
    std::string readString(int32_t until);
    Token tokenComment(const std::string& op, int32_t c);
    static std::string tokenString(const Token& t);
    static std::string constString(const Const& c);
    void unexpected(const Token& tk);
    void error(ErrorDef err, int32_t pmin, int32_t pmax);
    void invalidChar(int32_t c);
    static int32_t pmin(const Expr* e) { return e ? e->pmin : 0; }
    static int32_t pmax(const Expr* e) { return e ? e->pmax : 0; }

    // ---- conditional sections ----
    Token preprocess(const std::string& id);
    ExprPtr parsePreproCond();
    bool evalPreproCond(const Expr* e);
    runtime::Dynamic preprocValue(const std::string& id) const;
    void skipTokens();

    // ---- expressions and statements ----
    void parseFullExpr(ExprList& exprs);
    ExprPtr parseExpr();
    ExprPtr parseExprNext(ExprPtr e1);
    ExprPtr parseStructure(const std::string& id);
    ExprPtr parseObject(int32_t p1);
    ExprPtr makeBinop(const std::string& op, ExprPtr e1, ExprPtr e);
    ExprPtr makeUnop(const std::string& op, ExprPtr e);
    ExprPtr parseLambda(std::vector<Argument> args, int32_t pmin);
    ExprPtr mapCompr(const std::string& tmp, const ExprPtr& e);
    ExprList parseExprList(TokenKind etk);
    static bool isBlock(const Expr* e);
    ExprPtr mk(ExprDef e);
    ExprPtr mk(ExprDef e, int32_t pmin);
    ExprPtr mk(ExprDef e, int32_t pmin, int32_t pmax);
    void ensure(TokenKind tk);
    void ensureToken(const Token& tk);
    bool maybe(const Token& tk);
    // The identifier's text; empty (after a resumed error) when the token is no identifier.
    std::string getIdent();

    // ---- declarations and types ----
    ArgumentList parseFunctionArgs();
    FunctionHead parseFunctionDecl();
    std::shared_ptr<FieldDecl> parseField();
    // The arguments after a metadata name; hasArgs false when no "(" follows.
    ExprList parseMetaArgs(bool& hasArgs);
    Metadata parseMetadata();
    std::shared_ptr<ModuleDecl> parseModuleDecl();
    CTypePtr parseType();
    CTypePtr parseTypeNext(CTypePtr t);
    std::vector<std::string> parsePath();
    void parseParams();

private:
    friend struct DepthGuard;
    Token tokenRaw();  // the scanner behind token()
    void setInput(std::string_view text);
    // Handles a directive; false when the text goes on and the next token is still to be read.
    bool directive(const std::string& id, Token& out);
    void skipComment(const std::string& op, int32_t c);
    ExprPtr parseBlock(int32_t p1);
    ExprPtr parseCaseBody();
    int32_t depth_ = 0;      // nesting of the recursive readers, bounded so deep input cannot exhaust the stack
    const char* stackBase_ = nullptr;  // where the outermost reader's frame stands
    bool positioned_ = false;  // the scanner handed back a pending token with its own positions
    Token pendingOut_;
    Token readNumber(int32_t first);
    CTypePtr finishFunctionType(std::vector<CTypePtr> args);
    bool isOpChar(int32_t c) const { return c >= 0 && c < 256 && ops[size_t(c)]; }
    bool isIdentChar(int32_t c) const { return c >= 0 && c < 256 && idents[size_t(c)]; }
    int32_t priorityOf(const std::string& op) const;
    bool rightAssoc(const std::string& op) const;
};

}  // namespace iscript
