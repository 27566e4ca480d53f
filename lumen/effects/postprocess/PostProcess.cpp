/*
 * Registers the post-processing class with the runtime's reflection under its script name, so that
 * scripts can construct it and call its operations; left-out arguments take the defaults given
 * here.
 */
#include "lumen/effects/postprocess/PostProcess.hpp"

#include "runtime/ClassBuilder.hpp"

RT_REFLECT(lumen::PostProcess, "lumen.effects.postprocess.PostProcess", void) {
    using lumen::PostProcess;
    using runtime::arg;
    using runtime::opt;
    // Field `to` reads as an empty Dynamic and drops writes, matching set_to, which keeps nothing.
    b.constructor<std::string>(arg("fragmentShader", std::string()))
        .field("to", [](PostProcess&) { return runtime::Dynamic(); },
               [](PostProcess&, const runtime::Dynamic&) {})
        .property("to", nullptr, &PostProcess::set_to, runtime::mayBeNull)
        .method("capture", &PostProcess::capture)
        .method("enable", &PostProcess::enable, opt("to"))
        .method("rebuild", &PostProcess::rebuild)
        .method("update", &PostProcess::update, arg("elapsed", 0.0))
        .method("render", &PostProcess::render, opt("rect"))
        .method("setUniform", &PostProcess::setUniform, arg("uniform", std::string()), arg("value", 0.0))
        .method("set_to", &PostProcess::set_to, opt("value"));
}
