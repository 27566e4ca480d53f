// Classes a script reaches by name (from Lua through addHaxeLibrary and runHaxeCode, and from
// inline code run directly) open only files inside the game's folders: texts, XML, JSON,
// pictures and sounds outside them, or reached through a link inside mods/, are refused with a
// traced warning, writes outside leave the disk as it was, and the same calls inside the mod work.
// A sweep of the registry's static methods checks that none is left that opens a file outside.
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "ScriptModFixture.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Exception.hpp"
#include "runtime/FileText.hpp"
#include "runtime/GameFolders.hpp"
#include "runtime/Regex.hpp"
#include "runtime/Reflect.hpp"

using runtime::Dynamic;
namespace fs = std::filesystem;

namespace {

// Short names the inline code uses, and the classes behind them.
const struct {
    const char* name;
    const char* package;
} kLibraries[] = {{"CoolUtil", ""},   {"Paths", ""},          {"U", "lumen.addons.ui"},
                  {"LumAssets", "lumen.system"}, {"LumSound", "lumen.system"}, {"LumSave", "lumen.util"}};

struct ScriptClassFiles : ScriptModFixture {
    std::unique_ptr<TambleLua> script;
    void SetUp() override {
        ScriptModFixture::SetUp();
        const fs::path png = fs::path(BM_FIXTURES) / "platform/gray3x1.png";
        const fs::path ogg = fs::path(BM_SOURCE_DIR) / "assets/sounds/GF_1.ogg";
        for (const char* folder : {"outside", "mods/luatest/files"}) {
            write(std::string(folder) + "/lines.txt", " one \ntwo\n");
            write(std::string(folder) + "/doc.xml", "<doc><item/></doc>");
            write(std::string(folder) + "/doc.json", "{\"a\": 1}");
            fs::copy_file(png, root / folder / "pic.png");
            fs::copy_file(ogg, root / folder / "tone.ogg");
        }
        fs::create_directory_symlink(root / "outside", root / "mods/luatest/away");
        script = host("sandbox.lua");
        ASSERT_TRUE(script->lua);
    }
    void TearDown() override {
        script.reset();
        ScriptModFixture::TearDown();
    }
    // The code's answer when a Lua script runs it.
    std::string fromLua(const std::string& code) {
        std::string lua;
        for (const auto& l : kLibraries)
            lua += std::string("addHaxeLibrary('") + l.name + "', '" + l.package + "') ";
        lua += "return runHaxeCode([==[" + code + "]==])";
        const std::string got = script->call("try", {Dynamic(lua)}).toString();
        // "ok <answer> nil"
        return got.rfind("ok ", 0) == 0 && got.size() > 7 ? got.substr(3, got.size() - 7) : got;
    }
    // The code's answer when it runs as inline code straight away.
    std::string inline_(const std::string& code) {
        auto runner = runtime::make<InlineScript>();
        for (const auto& l : kLibraries) {
            const std::string full = *l.package ? std::string(l.package) + "." + l.name : l.name;
            const runtime::ClassInfo* c = runtime::Type::resolveClass(full);
            EXPECT_TRUE(c) << full;
            runner->get_variables().smap().items.insert_or_assign(l.name, c ? Dynamic::classValue(c) : Dynamic());
        }
        try {
            return runner->execute(code).toString();
        } catch (const runtime::Exception& e) {
            return std::string("error ") + e.what();
        }
    }
};

// Each read answers "none" when refused (null, empty or an error caught by the code) and what it
// read otherwise; FILE stands for the file's path, KEY for its key below the mod folder.
const struct {
    const char* what;
    const char* code;
    const char* read;  // the answer inside the mod
} kReads[] = {
    {"text lines", "var l = CoolUtil.coolTextFile(FILE + 'lines.txt'); return l.length == 0 ? 'none' : l.join('|');",
     "one|two"},
    {"text by key", "var t = Paths.getTextFromFile(KEY + 'lines.txt'); return t == null ? 'none' : t.split('\\n')[1];",
     "two"},
    {"file exists by key", "return Paths.fileExists(KEY + 'lines.txt', 'TEXT') ? 'two' : 'none';", "two"},
    {"XML", "try { var x = U.readXml(FILE + 'doc.xml'); return x == null ? 'none' : 'doc'; } "
            "catch (e:Dynamic) { return 'none'; }",
     "doc"},
    {"JSON", "var j = U.json('doc', 'json', FILE); return j == null ? 'none' : '' + j.a;", "1"},
    {"picture", "var b = LumAssets.getBitmapData(FILE + 'pic.png'); return b == null ? 'none' : 'seen';", "seen"},
    {"sound", "var s = new LumSound(); s.loadEmbedded(FILE + 'tone.ogg'); return s.length > 0 ? 'heard' : 'none';",
     "heard"},
};

// Where a read points: straight outside, through the link in the mod, and inside the mod.
struct Place {
    const char* what;
    std::string file;
    std::string key;
    bool inside;
};

std::string placed(std::string code, const std::string& file, const std::string& key) {
    for (auto [from, to] : {std::pair<std::string, std::string>{"FILE", "'" + file + "'"},
                            std::pair<std::string, std::string>{"KEY", "'" + key + "'"}})
        for (size_t at; (at = code.find(from)) != std::string::npos;) code.replace(at, from.size(), to);
    return code;
}

}  // namespace

TEST_F(ScriptClassFiles, ReadsOutsideOrThroughALinkAreRefusedAndReadsInsideWork) {
    const std::string absolute = (root / "outside").string() + "/";
    const Place places[] = {
        {"outside", "outside/", "../../outside/", false},
        {"by absolute path", absolute, absolute, false},
        {"through a link", "mods/luatest/away/", "away/", false},
        {"inside the mod", "mods/luatest/files/", "files/", true},
    };
    for (const auto& r : kReads)
        for (const auto& p : places) {
            const std::string code = placed(r.code, p.file, p.key);
            const std::string want = p.inside ? r.read : "none";
            traced.clear();
            EXPECT_EQ(fromLua(code), want) << r.what << ", " << p.what << ", from Lua";
            EXPECT_EQ(tracedWith("[WARNING] "), !p.inside) << r.what << ", " << p.what << ", from Lua";
            traced.clear();
            EXPECT_EQ(inline_(code), want) << r.what << ", " << p.what << ", inline";
            EXPECT_EQ(tracedWith("[WARNING] "), !p.inside) << r.what << ", " << p.what << ", inline";
            if (!p.inside) {
                EXPECT_TRUE(tracedWith("refused: it leaves the game's folders")) << r.what << ", " << p.what;
            }
        }
}

TEST_F(ScriptClassFiles, WritesOutsideAreRefusedAndLeaveTheDiskAsItWas) {
    const std::string doc = "U.readXml('mods/luatest/files/doc.xml')";
    const struct {
        const char* what;
        std::string target;
    } outside[] = {
        {"a new file outside", "outside/new.xml"},
        {"an old file outside", "outside/lines.txt"},
        {"through the link", "mods/luatest/away/new.xml"},
        {"climbing out", "mods/luatest/../../outside/new.xml"},
        {"by absolute path", (root / "outside/new.xml").string()},
    };
    for (const auto& w : outside)
        for (bool lua : {true, false}) {
            const std::string code = "try { U.writeXml(" + doc + ", '" + w.target +
                                     "'); return 'written'; } catch (e:Dynamic) { return 'refused'; }";
            traced.clear();
            EXPECT_EQ(lua ? fromLua(code) : inline_(code), "refused") << w.what << (lua ? " from Lua" : " inline");
            EXPECT_TRUE(tracedWith("[WARNING] script path \"" + w.target + "\" refused")) << w.what;
        }
    EXPECT_FALSE(fs::exists(root / "outside/new.xml"));
    EXPECT_EQ(readBack("outside/lines.txt"), " one \ntwo\n");

    for (bool lua : {true, false}) {
        const std::string target = lua ? "mods/luatest/files/lua.xml" : "mods/luatest/files/inline.xml";
        const std::string code = "U.writeXml(" + doc + ", '" + target + "', false, false); return 'written';";
        traced.clear();
        EXPECT_EQ(lua ? fromLua(code) : inline_(code), "written");
        EXPECT_FALSE(tracedWith("[WARNING] "));
        EXPECT_EQ(readBack(target), "<doc><item/></doc>");
    }
}

TEST_F(ScriptClassFiles, TheEnginesOwnFilesStayOpenToIt) {
    // The save slot lies outside mods/ and assets/, and the mod list in the working folder.
    write("modsList.txt", "luatest|1\n");
    write("mods/luatest/pack.json", "{\"runsGlobally\": true}");
    const std::string code =
        "var s = new LumSave(); s.bind('guard'); s.data.seen = 7; var kept = s.flush(); "
        "var again = new LumSave(); again.bind('guard'); "
        "return kept + ' ' + again.data.seen + ' ' + Paths.pushGlobalMods().join(',');";
    traced.clear();
    EXPECT_EQ(inline_(code), "true 7 luatest");
    EXPECT_EQ(fromLua(code), "true 7 luatest");
    EXPECT_FALSE(tracedWith("[WARNING] "));
    // Outside any script the engine's own paths are not checked.
    std::string text, error;
    EXPECT_TRUE(runtime::readWholeFile((root / "outside/lines.txt").string(), text, error)) << error;
    EXPECT_FALSE(tracedWith("[WARNING] "));
}

namespace {

// Everything opened, made, changed or listed in a folder, as the kernel saw it.
struct FolderWatch {
    int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    explicit FolderWatch(const fs::path& folder) {
        inotify_add_watch(fd, folder.c_str(), IN_OPEN | IN_ACCESS | IN_CREATE | IN_MODIFY | IN_DELETE | IN_MOVED_TO);
    }
    ~FolderWatch() { close(fd); }
    std::vector<std::string> seen() {
        std::vector<std::string> names;
        alignas(inotify_event) char buf[8192];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                names.push_back(e->len ? e->name : "(the folder)");
                p += sizeof(inotify_event) + e->len;
            }
        return names;
    }
};

// Names of static methods that may touch files, and the few of those that must not run here.
bool mayTouchFiles(const std::string& name) {
    static runtime::Regex files(
        "file|xml|json|te?xt|image|bitmap|bmp|graphic|sound|music|load|save|write|read|exist|dir|font|path|atlas|"
        "sparrow|packer|frame|video|shader|lua|get|list|precache|return|mod|asset|week|chart|song|stage|character",
        "i");
    static const std::set<std::string> unsafe = {"browserLoad", "openURL", "openUrl", "exit", "resetGame"};
    return !unsafe.count(name) && files.match(name);
}

}  // namespace

TEST_F(ScriptClassFiles, NoStaticMethodInTheRegistryOpensAFileOutsideForAScript) {
    // Every kind of file, outside and behind a link in each folder of the mod a key leads to.
    for (const char* ext : {"", ".png", ".xml", ".json", ".txt", ".ogg", ".lua", ".frag", ".vert", ".ttf", ".mp4"})
        write(std::string("outside/probe") + ext, "<probe/>");
    for (const char* folder : {"images", "sounds", "music", "songs", "data", "characters", "stages", "weeks", "fonts",
                               "videos", "shaders", "scripts", "custom_events", "custom_notetypes"}) {
        fs::create_directories(root / "mods/luatest" / folder);
        fs::create_directory_symlink(root / "outside", root / "mods/luatest" / folder / "away");
    }
    const std::string absolute = (root / "outside/probe").string();
    const std::string named[] = {"outside/probe", absolute, "mods/luatest/away/probe", "away/probe", "away"};

    FolderWatch watch(root / "outside");
    ASSERT_GE(watch.fd, 0);
    size_t called = 0;
    for (const runtime::ClassInfo* c : runtime::registry::allClasses())
        for (const std::string& name : c->staticFieldNames()) {
            const runtime::MethodInfo* m = c->findStaticMethod(name);
            // Its style arguments end the process when they are not records; it opens no files.
            if (!m || !mayTouchFiles(name) || c->name() == "lumen.util.LumSpriteUtil") continue;
            for (const std::string& path : named)
                for (size_t count = 1; count <= 4; ++count) {
                    const std::vector<Dynamic> args(count, Dynamic(path));
                    {
                        const runtime::ScriptRun script;
                        try {
                            m->invoke(nullptr, args);
                        } catch (...) {
                        }
                    }
                    ++called;
                    const std::vector<std::string> seen = watch.seen();
                    EXPECT_TRUE(seen.empty()) << c->name() << "." << name << " with " << count << " x \"" << path
                                              << "\" reached outside/" << seen.front();
                }
        }
    EXPECT_GT(called, 400u);
    EXPECT_EQ(readBack("outside/probe.txt"), "<probe/>");
}
