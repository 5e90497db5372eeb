#include "platform/routine.h"

#include <new>

namespace pelmora::detail {

namespace {
// Frames are rounded up to steps of kStep bytes; each size up to kSizes steps has its own free
// list of at most kKeep frames. Larger frames go straight to the heap.
constexpr std::size_t kStep = 64;
constexpr std::size_t kSizes = 64;
constexpr std::size_t kKeep = 256;
// An empty free list is refilled with this many frames at once, so a crowd whose routines
// start one by one over many frames finds most of its frames already made.
constexpr std::size_t kBatch = 16;

struct FreeFrame {
    FreeFrame* next;
};

// Per thread, as every engine runs its routines on the thread that runs its frames. Trivial,
// so it lives until the thread ends; the frames it keeps are the few the thread last used.
struct FramePool {
    FreeFrame* head[kSizes];
    std::size_t count[kSizes];
};
thread_local FramePool pool{};

std::size_t SizeClass(std::size_t size) {
    return (size + kStep - 1) / kStep;
}
}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    const std::size_t c = SizeClass(size);
    if (c == 0 || c > kSizes) return ::operator new(size);
    if (FreeFrame* f = pool.head[c - 1]) {
        pool.head[c - 1] = f->next;
        --pool.count[c - 1];
        return f;
    }
    for (std::size_t i = 1; i < kBatch; ++i) {
        auto* f = static_cast<FreeFrame*>(::operator new(c* kStep));
        f->next = pool.head[c - 1];
        pool.head[c - 1] = f;
        ++pool.count[c - 1];
    }
    return ::operator new(c* kStep);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = SizeClass(size);
    if (!frame) return;
    if (c == 0 || c > kSizes || pool.count[c - 1] >= kKeep) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = pool.head[c - 1];
    pool.head[c - 1] = f;
    ++pool.count[c - 1];
}

}  // namespace pelmora::detail
