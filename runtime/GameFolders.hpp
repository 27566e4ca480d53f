#pragma once
// The one guard on files that scripts name: inside mods/ or assets/ of the working folder.
// Mods are code from strangers, so while a script runs, the files the engine opens for it
// (texts, XML, JSON, pictures, sounds, fonts, folder lists, writes) must lie there too.

#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// No absolute start and no ".." part: the path cannot climb out by its name alone.
bool staysBelow(std::string_view path);

// The path when what it opens or makes would lie inside mods/ or assets/: every link on it
// followed first, the last one too, even one to a file not there yet. None (traced as a
// warning) for a path that leaves them by "..", by being absolute or through a symbolic
// link, and for links that go round in a loop.
std::optional<std::string> insideGameFolders(const std::string& path);

// Held while script code runs: inline code, or a host function a Lua script called.
class ScriptRun {
public:
    ScriptRun() noexcept;
    ~ScriptRun();
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;
    static bool active() noexcept;
    // How many script runs are open, one inside another.
    static int depth() noexcept;

private:
    int saved_;
};

// Held where the engine does its own work on its files (save slots and the player's records
// kept in them, the mod list) whatever runs, a script's call included.
class EngineFiles {
public:
    EngineFiles() noexcept;
    ~EngineFiles();
    EngineFiles(const EngineFiles&) = delete;
    EngineFiles& operator=(const EngineFiles&) = delete;

private:
    int saved_;
};

// What every file opener asks first: true when no script runs, else insideGameFolders.
bool mayOpen(const std::string& path);

}  // namespace runtime
