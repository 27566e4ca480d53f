/*
 * Builds a new one-filter list on each call and hands it to the camera; a null camera is ignored.
 */
#include "source/MenuFilters.hpp"

#include <memory>

#include "lumen/LumCamera.hpp"
#include "platform/ShaderFilter.hpp"
#include "source/utils/ChromaticAberration.hpp"

void useChromaticAberration(lumen::LumCamera* camera) {
    if (!camera) return;
    auto list = std::make_shared<platform::DisplayFilterList>();
    list->push_back(runtime::make<platform::ShaderFilter>(runtime::make<utils::ChromaticAberration>()));
    camera->setFilters(list);
}
