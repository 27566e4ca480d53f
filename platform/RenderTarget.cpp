/*
 * Points GL drawing at a bitmap's texture or back at the window, by attaching the texture to one
 * framebuffer object that is reused from bitmap to bitmap.
 */
#include "platform/RenderTarget.hpp"

#include <epoxy/gl.h>

#include <cstdint>

#include "platform/BitmapData.hpp"
#include "platform/Renderer.hpp"

namespace platform {

namespace {

// One framebuffer object per context; its colour attachment is switched between bitmaps.
GLuint framebuffer() {
    static GLuint fbo = 0;
    static uint32_t generation = 0;
    // A new context leaves the old name dead, so a changed generation makes a new object.
    if (fbo == 0 || generation != Renderer::contextGeneration()) {
        glGenFramebuffers(1, &fbo);
        generation = Renderer::contextGeneration();
    }
    return fbo;
}

}  // namespace

bool RenderTarget::bind(BitmapData* bitmap) {
    if (!bitmap) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }
    bitmap->bindTexture(0, false);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bitmap->texture_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    // An incomplete framebuffer is not left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
}

}  // namespace platform
