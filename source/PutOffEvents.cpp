#include "source/PutOffEvents.hpp"

#include <array>
#include <string_view>

#include "platform/Application.hpp"
#include "runtime/Trace.hpp"

namespace tamblelua {

using runtime::MemoryAccount;

int PutOffEvents::everyFrameSlot(const std::string& event) {
    static constexpr std::array<std::string_view, kEveryFrameEvents> kEveryFrame = {
        "onUpdate", "onUpdatePost", "onCustomSubstateUpdate", "onCustomSubstateUpdatePost"};
    for (size_t i = 0; i < kEveryFrame.size(); ++i)
        if (event == kEveryFrame[i]) return int(i);
    return -1;
}

void PutOffEvents::owe(int slot) {
    if (slot < 0) return;
    owed_[size_t(slot)] = true;
    putOff();
}

void PutOffEvents::putOff() {
    if (toldPutOff_) return;
    toldPutOff_ = true;
    RT_TRACE(runtime::Dynamic(script_ + ": events put off: the frame's time was spent; they run in later frames"));
}

void PutOffEvents::keep(const std::string& event, const std::vector<runtime::Dynamic>& args) {
    if (everyFrame(event)) return;
    putOff();
    if (waiting_.size() >= kMostKept) {
        if (!told_) dropped("at most " + std::to_string(kMostKept) + " wait");
        return;
    }
    // The texts and lists the arguments name are shared with the sender; the copy is the
    // event's own, with the allocator's part of its blocks.
    constexpr size_t kBlocks = 32;
    const int64_t bytes = int64_t(sizeof(Event) + event.capacity() + args.size() * sizeof(runtime::Dynamic) + kBlocks);
    // Refused without stopping the call running now: it is not the one whose event waits.
    if (bytes > MemoryAccount::room()) {
        if (!told_)
            dropped("the game holds " + MemoryAccount::sizeText(MemoryAccount::held()) + " of at most " +
                    MemoryAccount::sizeText(MemoryAccount::limit()));
        return;
    }
    waiting_.push_back({event, args, bytes});
    held_.set(held_.bytes() + bytes);
}

void PutOffEvents::clear() noexcept {
    int64_t bytes = 0;
    for (const Event& e : waiting_) bytes += e.bytes;
    waiting_.clear();
    held_.set(held_.bytes() - bytes);
}

uint64_t PutOffEvents::frameNow() noexcept {
    // The count moves on as a frame ends, so calls between frames (and the next frame) try again.
    const platform::Application* app = platform::Application::current();
    return app ? app->frameCount() + 1 : 0;
}

void PutOffEvents::dropped(const std::string& why) {
    if (told_) return;
    told_ = true;
    RT_TRACE(runtime::Dynamic(script_ + ": events put off are dropped: " + why));
}

}  // namespace tamblelua
