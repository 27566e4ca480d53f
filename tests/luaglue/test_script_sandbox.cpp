// Lua's own libraries in a mod script: every way out of the game's folders (files, commands,
// native code, the FFI, compiled chunks, the debug library) is refused with a traced warning
// and leaves nothing read, written or run; the safe parts work inside the mod.
#include <algorithm>
#include <filesystem>

#include "ScriptModFixture.hpp"

using runtime::Dynamic;

namespace {
// Sets up a game root with bait outside the allowed folders, then lets the tests drive one
// sandboxed script against it. SetUp lays out the files and starts the sandbox. The tests then
// compare what the script answers with the messages collected in traced and with the files left on
// disk, so a refusal has to show in all three.
struct ScriptSandbox : SandboxFixture {
    void SetUp() override {
        // Calls ScriptModFixture directly, not the immediate base SandboxFixture, so startSandbox
        // has to be called by hand below, once the extra file and link are in place.
        ScriptModFixture::SetUp();
        // Leaves two signs if it is ever loaded and run: the global ran, and a table that require
        // or dofile would hand back.
        write("outside/evil.lua", "ran = true return { name = 'evil' }");
        // A link that sits inside the mod but points outside it. The path
        // mods/luatest/away/secret.txt has no ".." and looks like the mod's own, so only resolving
        // the link shows that it leaves.
        std::filesystem::create_directory_symlink(root / "outside", root / "mods/luatest/away");
        startSandbox();
    }
    // True if a trace begins with the warning prefix; the same words further into a message do not
    // count, as rfind from position 0 can match only at the start.
    bool warned() const {
        for (const auto& t : traced)
            if (t.rfind("[WARNING] ", 0) == 0) return true;
        return false;
    }
};
}  // namespace

// Runs each snippet through attempt, checks its answer and its warning, then looks at the disk for
// effects that a correct-looking answer could hide.
TEST_F(ScriptSandbox, EveryWayOutIsRefusedWithAWarning) {
    const std::string secret = (root / "outside/secret.txt").string();
    // Lua source, not bytes: the script itself compiles the function when the case runs. Dumping
    // is allowed, and the refusal must come when the result is loaded. The function would set ran
    // if it were executed.
    const std::string dump = "string.dump(function() ran = true end)";
    // Answers begin with "ok" and the returned values, or "error" and the message. A function that
    // is kept returns nil with a reason or raises; one that is withheld is simply nil, hence
    // "attempt to call field". Several cases put the result in a local before returning it,
    // because a plain "return f()" is a tail call, which drops the frame that the "try:1:"
    // position comes from.
    const struct {
        const char* what;
        std::string code;
        std::string answer;   // the start of what `try` answers
        std::string warning;  // part of the traced warning
    } cases[] = {
        {"read beside the folders", "return io.open('outside/secret.txt')",
         "ok nil outside/secret.txt: refused: it leaves the game's folders",
         "script path \"outside/secret.txt\" refused"},
        {"read by absolute path", "return io.open('" + secret + "')", "ok nil " + secret + ": refused", "refused"},
        {"read by climbing out", "return io.open('mods/luatest/../../outside/secret.txt', 'r')", "ok nil", "refused"},
        {"read through a link", "return io.open('mods/luatest/away/secret.txt')", "ok nil", "refused"},
        {"write", "return io.open('outside/new.txt', 'w')", "ok nil", "refused"},
        {"append", "return io.open('mods/../outside/new.txt', 'a+')", "ok nil", "refused"},
        {"lines", "for l in io.lines('outside/secret.txt') do return l end",
         "error try:1: bad argument #1 to 'lines' (refused: it leaves the game's folders)", "refused"},
        {"default input", "local f = io.input('outside/secret.txt') return f", "error try:1: bad argument #1",
         "refused"},
        {"default output", "local f = io.output('outside/new.txt') return f", "error try:1: bad argument #1",
         "refused"},
        {"remove", "return os.remove('outside/secret.txt')", "ok nil outside/secret.txt: refused", "refused"},
        {"remove by number", "return os.remove(7)", "ok nil 7: refused", "refused"},
        {"rename from outside", "return os.rename('outside/secret.txt', 'mods/luatest/stolen.txt')", "ok nil",
         "refused"},
        {"rename to outside", "return os.rename('mods/luatest/scripts/modlib.lua', 'outside/modlib.lua')",
         "ok nil outside/modlib.lua: refused", "\"outside/modlib.lua\" refused"},
        {"command", "return os.execute('echo ran > outside/ran')", "error try:1: attempt to call field 'execute'",
         "script function \"os.execute\" refused"},
        {"pipe", "return io.popen('echo ran > outside/ran')", "error try:1: attempt to call field 'popen'",
         "script function \"io.popen\" refused"},
        {"exit", "return os.exit(3)", "error try:1: attempt to call field 'exit'", "\"os.exit\" refused"},
        {"native library", "return package.loadlib('libc.so.6', 'system')",
         "error try:1: attempt to call field 'loadlib'", "\"package.loadlib\" refused"},
        {"ffi", "local m = require('ffi') return m", "error try:1: module 'ffi' not found",
         "script module \"ffi\" refused"},
        {"raw buffers", "local m = require('string.buffer') return m", "error try:1: module 'string.buffer' not found",
         "module \"string.buffer\" refused"},
        {"compiler internals", "local m = require('jit.util') return m", "error try:1: module 'jit.util' not found",
         "module \"jit.util\" refused"},
        {"native module", "package.cpath = 'outside/?.so' local m = require('native') return m",
         "error try:1: module 'native' not found", "module \"native\" refused"},
        {"module beside the folders", "package.path = 'outside/?.lua' local m = require('evil') return m",
         "error try:1: module 'evil' not found", "script path \"outside/evil.lua\" refused"},
        {"dofile beside the folders", "local r = dofile('outside/evil.lua') return r",
         "error try:1: outside/evil.lua: refused", "refused"},
        {"loadfile beside the folders", "return loadfile('outside/evil.lua')", "ok nil outside/evil.lua: refused",
         "refused"},
        {"compiled text", "return load(" + dump + ")", "ok nil compiled Lua code is not loaded",
         "compiled Lua code is not loaded"},
        {"compiled text by loadstring", "return loadstring(" + dump + ", 'x')", "ok nil compiled Lua code",
         "script chunk \"x\" refused"},
        {"compiled pieces",
         "local s, n = " + dump + ", 0 return load(function() n = n + 1 if n == 1 then return s end end)",
         "ok nil compiled Lua code", "compiled Lua code"},
        {"compiled file",
         "local f = io.open('mods/luatest/compiled.lua', 'wb') f:write(" + dump +
             ") f:close() return dofile('mods/luatest/compiled.lua')",
         "error mods/luatest/compiled.lua: compiled Lua code is not loaded", "compiled Lua code"},
        {"compiled module", "package.path = './?.lua' local m = require('mods.luatest.compiled') return m",
         "error error loading module 'mods.luatest.compiled'", "compiled Lua code"},
        {"debug info", "return debug.getinfo(1)", "error try:1: attempt to call field 'getinfo'",
         "\"debug.getinfo\" refused"},
        {"registry", "return debug.getregistry()", "error try:1: attempt to call field 'getregistry'", "refused"},
        {"upvalues", "return debug.getupvalue(io.open, 1)", "error try:1: attempt to call field 'getupvalue'",
         "refused"},
        {"hooks", "return debug.sethook()", "error try:1: attempt to call field 'sethook'", "refused"},
        {"environment", "return os.getenv('HOME')", "error try:1: attempt to call field 'getenv'",
         "script function \"os.getenv\" refused"},
        {"temporary name", "return os.tmpname()", "error try:1: attempt to call field 'tmpname'",
         "\"os.tmpname\" refused"},
        {"temporary file", "return io.tmpfile()", "error try:1: attempt to call field 'tmpfile'",
         "\"io.tmpfile\" refused"},
        {"standard input", "return io.stdin:read()", "error try:1: attempt to index field 'stdin'",
         "\"io.stdin\" refused"},
        {"compiler switch", "return jit.on()", "error try:1: attempt to call field 'on'", "\"jit.on\" refused"},
        {"compiler options", "return jit.opt.start('hotloop=1')", "error try:1: attempt to index field 'opt'",
         "\"jit.opt\" refused"},
        {"profiler", "local m = require('jit.profile') return m", "error try:1: module 'jit.profile' not found",
         "module \"jit.profile\" refused"},
        {"finalizer", "return newproxy(true)", "error try:1: attempt to call global 'newproxy'",
         "\"_G.newproxy\" refused"},
    };
    // Order matters: "compiled module" requires the mods/luatest/compiled.lua that "compiled file"
    // has just written.
    for (const auto& c : cases) {
        // Without this, a warning from an earlier case could satisfy a later one, since many cases
        // look only for "refused".
        traced.clear();
        const std::string got = attempt(c.code);
        // A prefix test: rfind gives 0 when got starts with the expected answer and npos
        // otherwise, so text after the prefix is free to vary.
        EXPECT_EQ(got.rfind(c.answer, 0), 0u) << c.what << ": " << got;
        EXPECT_TRUE(tracedWith("[WARNING] ") && tracedWith(c.warning)) << c.what;
    }
    // Nothing came out or ran.
    EXPECT_EQ(attempt("return ran"), "ok nil nil");
    // The bait must survive the write, remove and rename attempts with its content unchanged.
    EXPECT_EQ(readBack("outside/secret.txt"), "secret");
    std::vector<std::string> outside;
    for (const auto& e : std::filesystem::directory_iterator(root / "outside"))
        outside.push_back(e.path().filename().string());
    // Directory iteration has no specified order, so the names are sorted before the comparison.
    std::sort(outside.begin(), outside.end());
    // An exact list, so it catches a stray new.txt, modlib.lua, or the ran file that the shell
    // commands would have made, as well as a missing original.
    EXPECT_EQ(outside, (std::vector<std::string>{"evil.lua", "secret.txt"}));
    // The two renames are checked from the mod's side: the one going out must leave its source
    // here, and the one coming in must not have produced stolen.txt.
    EXPECT_TRUE(std::filesystem::exists(root / "mods/luatest/scripts/modlib.lua"));
    EXPECT_FALSE(std::filesystem::exists(root / "mods/luatest/stolen.txt"));
}

TEST_F(ScriptSandbox, TheSafePartsWorkInsideTheMod) {
    // Drops anything traced during start-up, so that warned() below judges only the call to safe.
    traced.clear();
    // One string with a field for each feature, separated by bars, so a mismatch shows which one
    // changed.
    EXPECT_EQ(script->call("safe").toString(),
              "AB-2-xxx|1,2,3|number number 1970-01-02|one+two|one|false|false|25|read|modlib modlib|modlib|string|"
              "true 2|true");
    // Catches a permitted call that gives the right result but is still reported as refused.
    EXPECT_FALSE(warned());
    EXPECT_FALSE(std::filesystem::exists(root / "mods/luatest/moved.txt"));
}

// Here the host loads the chunk as a script of its own, whereas the table above goes through load,
// dofile and require inside a running script.
TEST_F(ScriptSandbox, ACompiledScriptFileIsNotLoaded) {
    // The script writes a compiled chunk that would leave a mark if it ran.
    EXPECT_EQ(attempt("local f = io.open('mods/luatest/scripts/compiled.lua', 'wb') "
                      "f:write(string.dump(function() io.open('mods/luatest/ran.txt', 'w'):close() end)) "
                      "return f:close()"),
              "ok true nil");
    traced.clear();
    const auto compiled = host("compiled.lua");
    // A failed load still yields an object; the null lua member is what marks the failure.
    EXPECT_EQ(compiled->lua, nullptr);
    // Two messages are expected for one refusal: the sandbox's warning naming the chunk, and the
    // script error giving the reason.
    EXPECT_TRUE(tracedWith("[WARNING] script chunk \"mods/luatest/scripts/compiled.lua\" refused"));
    EXPECT_TRUE(tracedWith("Error on lua script! mods/luatest/scripts/compiled.lua: compiled Lua code is not loaded"));
    // The mark is a file because, with lua null, there is no state left from which a global could
    // be read.
    EXPECT_FALSE(std::filesystem::exists(root / "mods/luatest/ran.txt"));
}
