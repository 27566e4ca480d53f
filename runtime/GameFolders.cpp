#include "runtime/GameFolders.hpp"

#include <filesystem>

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

std::optional<std::string> insideGameFolders(const std::string& path) {
    auto refuse = [&path]() -> std::optional<std::string> {
        RT_TRACE(Dynamic("[WARNING] script path \"" + path + "\" refused: it leaves the game's folders"));
        return std::nullopt;
    };
    if (path.empty() || !staysBelow(path)) return refuse();
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    const fs::path real = fs::weakly_canonical(here / path, ec);
    if (ec) return refuse();
    for (const char* root : {"mods", "assets"}) {
        const fs::path base = fs::weakly_canonical(here / root, ec);
        if (ec) continue;
        const auto rel = real.lexically_relative(base);
        if (!rel.empty() && *rel.begin() != ".." && rel.native()[0] != '/') return path;
    }
    return refuse();
}

ScriptRun::ScriptRun() noexcept : saved_(scriptDepth) { scriptDepth = saved_ + 1; }
ScriptRun::~ScriptRun() { scriptDepth = saved_; }
bool ScriptRun::active() noexcept { return scriptDepth > 0; }

EngineFiles::EngineFiles() noexcept : saved_(scriptDepth) { scriptDepth = 0; }
EngineFiles::~EngineFiles() { scriptDepth = saved_; }

bool mayOpen(const std::string& path) { return scriptDepth == 0 || insideGameFolders(path).has_value(); }

}  // namespace runtime
