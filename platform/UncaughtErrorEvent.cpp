/*
 * Reads the stored exception by rethrowing it and catching it by type, since a std::exception_ptr
 * gives no direct access to what it holds.
 */
#include "platform/UncaughtErrorEvent.hpp"

#include "runtime/CallStack.hpp"
#include "runtime/Exception.hpp"

namespace platform {

runtime::Dynamic UncaughtErrorEvent::errorValue() const {
    // std::rethrow_exception requires a non-null pointer.
    if (!error) return runtime::Dynamic();
    try {
        std::rethrow_exception(error);
    } catch (const runtime::Exception& e) {
        return e.value();
    } catch (const std::exception& e) {
        return runtime::Dynamic(e.what());
    } catch (...) {
        return runtime::Dynamic("Unknown error");
    }
}

std::shared_ptr<const runtime::CallStack> UncaughtErrorEvent::stack() const { return runtime::stackOf(error); }

}  // namespace platform
