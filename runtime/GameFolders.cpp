#include "runtime/GameFolders.hpp"

#include <filesystem>
#include <vector>

#include "runtime/Trace.hpp"

namespace fs = std::filesystem;

namespace runtime {

namespace {
// Scripts run on the main thread only; a worker thread never counts as one.
thread_local int scriptDepth = 0;
}  // namespace

bool staysBelow(std::string_view path) {
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return false;
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

namespace {
// More links than this on one path is taken as a loop, as the system does.
constexpr int kLinkHops = 40;

void pushParts(std::vector<fs::path>& todo, const fs::path& path) {
    std::vector<fs::path> parts(path.begin(), path.end());
    todo.insert(todo.end(), parts.rbegin(), parts.rend());
}

enum class Landing { Found, Loop, Unreadable };

// Where `path` (below the real folder `from`) would land: every symbolic link followed, the
// last one too, whether what it names exists yet or not, relative targets from the link's
// folder. Once a part is missing, the rest is taken by name: the system will not find it either.
Landing landing(const fs::path& from, const fs::path& path, fs::path& at) {
    at = from;
    std::vector<fs::path> todo;  // the parts still to walk, the next one last
    pushParts(todo, path);
    bool missing = false;
    int hops = 0;
    while (!todo.empty()) {
        const fs::path part = std::move(todo.back());
        todo.pop_back();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at.parent_path();
            continue;
        }
        fs::path next = at / part;
        if (!missing) {
            std::error_code ec;
            const fs::file_status st = fs::symlink_status(next, ec);
            if (st.type() == fs::file_type::not_found) {
                missing = true;
            } else if (ec) {
                return Landing::Unreadable;
            } else if (fs::is_symlink(st)) {
                if (++hops > kLinkHops) return Landing::Loop;
                const fs::path target = fs::read_symlink(next, ec);
                if (ec) return Landing::Unreadable;
                if (target.is_absolute()) at = target.root_path();
                pushParts(todo, target.relative_path());
                continue;
            }
        }
        at = std::move(next);
    }
    return Landing::Found;
}
}  // namespace

std::optional<std::string> insideGameFolders(const std::string& path) {
    auto refuse = [&path](const char* why) -> std::optional<std::string> {
        RT_TRACE(Dynamic("[WARNING] script path \"" + path + "\" refused: " + why));
        return std::nullopt;
    };
    constexpr const char* kLeaves = "it leaves the game's folders";
    if (path.empty() || !staysBelow(path)) return refuse(kLeaves);
    std::error_code ec;
    const fs::path here = fs::current_path(ec);  // the system gives it with no link in it
    if (ec) return refuse(kLeaves);
    fs::path real;
    switch (landing(here, path, real)) {
        case Landing::Found: break;
        case Landing::Loop: return refuse("its links go round in a loop");
        case Landing::Unreadable: return refuse("a link or folder on it cannot be read");
    }
    for (const char* root : {"mods", "assets"}) {
        fs::path base;
        if (landing(here, root, base) != Landing::Found) continue;
        const auto rel = real.lexically_relative(base);
        if (!rel.empty() && *rel.begin() != ".." && rel.native()[0] != '/') return path;
    }
    return refuse(kLeaves);
}

ScriptRun::ScriptRun() noexcept : saved_(scriptDepth) { scriptDepth = saved_ + 1; }
ScriptRun::~ScriptRun() { scriptDepth = saved_; }
bool ScriptRun::active() noexcept { return scriptDepth > 0; }
int ScriptRun::depth() noexcept { return scriptDepth; }

EngineFiles::EngineFiles() noexcept : saved_(scriptDepth) { scriptDepth = 0; }
EngineFiles::~EngineFiles() { scriptDepth = saved_; }

bool mayOpen(const std::string& path) { return scriptDepth == 0 || insideGameFolders(path).has_value(); }

}  // namespace runtime
