#include "source/PlayState.hpp"

#include "lumen/addons/display/LumRuntimeShader.hpp"

// Script hooks: not built yet.

void PlayState::setOnLuas(const std::string& /*variable*/, const runtime::Dynamic& /*arg*/) {}
runtime::Dynamic PlayState::getLuaObject(const std::string& /*tag*/, bool /*text*/) { return {}; }
bool PlayState::initLuaShader(const std::string& /*name*/, int32_t /*glslVersion*/) { return false; }
runtime::Ref<lumen::LumRuntimeShader> PlayState::createRuntimeShader(const std::string& /*name*/) { return {}; }
void PlayState::addTextToDebug(const std::string& /*text*/, uint32_t /*color*/) {}
runtime::Dynamic PlayState::callOnLuas(const std::string& /*event*/, const std::vector<runtime::Dynamic>& /*args*/,
                                       bool /*ignoreStops*/, const std::vector<std::string>& /*exclusions*/) {
    return runtime::Dynamic(0);
}
