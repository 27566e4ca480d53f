#include "source/utils/EventHandler.hpp"

#include "runtime/ClassBuilder.hpp"

namespace utils {

EventHandler::EventHandler(const std::string&) {}
EventHandler::~EventHandler() = default;

}  // namespace utils

RT_REFLECT(utils::EventHandler, "utils.EventHandler", void) { b.constructor<>(); }
