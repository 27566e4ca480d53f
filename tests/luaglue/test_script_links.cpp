// Links a mod ships, against every way a Lua script opens, writes, renames and deletes files:
// a link leads where it leads, the last one too, even to a file not there yet, so a write
// through one that ends outside the game's folders (the save folder included) is refused
// with a traced warning and makes nothing there; links that end inside work as files.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ScriptModFixture.hpp"

using runtime::Dynamic;
namespace fs = std::filesystem;

namespace {
struct ScriptLinks : SandboxFixture {
    void SetUp() override {
        ScriptModFixture::SetUp();
        const fs::path mod = root / "mods/luatest";
        write("mods/luatest/scratch.txt", "scratch");
        fs::create_directories(mod / "notes");
        // Each as a mod ships it: relative, from the link's own folder.
        fs::create_symlink("../../saves/controls_v2.sol", mod / "keys.sol");
        fs::create_symlink("../../escaped.txt", mod / "escaped.txt");
        fs::create_directory_symlink(root / "outside", mod / "away");
        fs::create_directory_symlink("../../saves", mod / "savedir");
        fs::create_symlink("chain2", mod / "chain1");
        fs::create_symlink("notes/../chain3", mod / "chain2");
        fs::create_symlink("../../outside/chained.txt", mod / "chain3");
        fs::create_symlink("loopB", mod / "loopA");
        fs::create_symlink("loopA", mod / "loopB");
        // Links that stay inside.
        fs::create_symlink("notes/mine.txt", mod / "mine.txt");
        fs::create_directory_symlink("scripts", mod / "inner");
        startSandbox();
    }
    std::vector<std::string> namesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::string replaced(std::string code, const std::string& mark, const std::string& by) {
    for (size_t at = code.find(mark); at != std::string::npos; at = code.find(mark, at + by.size()))
        code.replace(at, mark.size(), by);
    return code;
}
}  // namespace

TEST_F(ScriptLinks, AWriteThroughALinkLeadingOutIsRefusedByEveryRoute) {
    // The name under the mod's folder, and whether a file is there at its end.
    const struct {
        const char* what;
        const char* name;
        bool endsAtAFile;
    } links[] = {
        {"dangling, into the save folder", "keys.sol", false},
        {"dangling, out of the game", "escaped.txt", false},
        {"through a folder out, to a new file", "away/new.txt", false},
        {"through a folder out, to a file", "away/secret.txt", true},
        {"the save folder itself", "savedir", false},
        {"through the save folder", "savedir/controls_v2.sol", false},
        {"a chain, dangling at its end", "chain1", false},
        {"a loop", "loopA", false},
    };
    // {P}: the path from the game's folder; {M}: from the mod's; {S}: from mods/.
    const struct {
        const char* code;
        bool checksFirst;  // else only a file that is there is looked at
    } routes[] = {
        {"return io.open('{P}')", true},
        {"return io.open('{P}', 'w')", true},
        {"return io.open('{P}', 'a')", true},
        {"return io.open('{P}', 'r+')", true},
        {"return io.open('{P}', 'w+')", true},
        {"return io.open('{P}', 'ab')", true},
        {"for l in io.lines('{P}') do return l end", true},
        {"return io.output('{P}')", true},
        {"return io.input('{P}')", true},
        {"return os.remove('{P}')", true},
        {"return os.rename('{P}', 'mods/luatest/moved.txt')", true},
        {"return os.rename('mods/luatest/scratch.txt', '{P}')", true},
        {"return dofile('{P}')", true},
        {"return loadfile('{P}')", true},
        {"return saveFile('{S}', 'mod')", true},
        {"return saveFile('{P}', 'mod', true)", true},
        {"return checkFileExists('{P}', true)", true},
        {"return directoryFileList('{P}')", true},
        {"return deleteFile('{M}')", false},
        {"return getTextFromFile('{M}')", false},
        {"return checkFileExists('{M}')", false},
    };
    const std::vector<std::string> savesBefore = namesIn(root / "saves");
    for (const auto& link : links) {
        for (const auto& route : routes) {
            std::string code = replaced(route.code, "{P}", std::string("mods/luatest/") + link.name);
            code = replaced(code, "{S}", std::string("luatest/") + link.name);
            code = replaced(code, "{M}", link.name);
            traced.clear();
            const std::string got = attempt(code);
            EXPECT_TRUE(got.rfind("ok true", 0) != 0 && got.rfind("ok file", 0) != 0)
                << link.what << ": " << code << ": " << got;
            if (route.checksFirst || link.endsAtAFile) {
                EXPECT_TRUE(tracedWith("[WARNING] script path") && tracedWith("refused"))
                    << link.what << ": " << code << ": " << got;
            }
        }
    }
    // The game goes on, and nothing landed outside or was lost.
    EXPECT_EQ(attempt("return 1 + 1"), "ok 2 nil");
    EXPECT_EQ(namesIn(root / "saves"), savesBefore);
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "escaped.txt")));
    EXPECT_EQ(namesIn(root / "outside"), (std::vector<std::string>{"secret.txt"}));
    EXPECT_EQ(readBack("outside/secret.txt"), "secret");
    EXPECT_EQ(readBack("mods/luatest/scratch.txt"), "scratch");
    EXPECT_FALSE(fs::exists(root / "mods/luatest/moved.txt"));
    for (const char* name : {"keys.sol", "escaped.txt", "away", "savedir", "chain1", "chain2", "chain3", "loopA"})
        EXPECT_TRUE(fs::is_symlink(root / "mods/luatest" / name)) << name << " is left as the mod shipped it";
}

TEST_F(ScriptLinks, LinksThatStayInsideWorkAsFiles) {
    traced.clear();
    EXPECT_EQ(attempt("local f = assert(io.open('mods/luatest/mine.txt', 'w')) f:write('mine') f:close() "
                      "return io.open('mods/luatest/mine.txt'):read('*a')"),
              "ok mine nil");
    EXPECT_EQ(readBack("mods/luatest/notes/mine.txt"), "mine") << "written where the link leads";
    EXPECT_EQ(attempt("return saveFile('luatest/inner/saved.txt', 'kept')"), "ok true nil");
    EXPECT_EQ(readBack("mods/luatest/scripts/saved.txt"), "kept");
    EXPECT_EQ(attempt("return getTextFromFile('inner/saved.txt')"), "ok kept nil");
    EXPECT_EQ(attempt("return checkFileExists('mods/luatest/inner/saved.txt', true)"), "ok true nil");
    EXPECT_EQ(attempt("return os.rename('mods/luatest/inner/saved.txt', 'mods/luatest/notes/moved.txt')"),
              "ok true nil");
    EXPECT_EQ(attempt("return os.remove('mods/luatest/notes/moved.txt')"), "ok true nil");
    EXPECT_FALSE(tracedWith("refused"));
}
