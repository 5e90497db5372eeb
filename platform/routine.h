// Routines: timed sequences written as C++20 coroutines.
//
//   Routine Story5::DelayPlay() {
//       co_await Wait(2.0f);             // two seconds of game time
//       check = 3;
//       auto done = [this] { return ball->isDone; };  // named: never built inside co_await
//       co_await WaitUntil(done);
//   }
//   ...
//   StartRoutine(DelayPlay());
//
// A started routine runs at once up to its first wait; the frame loop resumes it once its wait
// is over (every wait lasts at least one frame). Game-time waits stretch with the time scale
// and stop while it is 0; real-time waits do not. Consecutive timed waits are measured from
// the moment the previous one was due, not from the frame that noticed it, so a chain of ten
// 0.02 s steps takes 0.2 s of game time whatever the frame rate.
//
// A routine ends when it returns, when it is stopped, or when its component's object is
// destroyed or deactivated. Several runs of the same routine may be alive at once.
#pragma once

#include <coroutine>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace pelmora {

struct WaitRequest {
    enum class Kind { None, GameSeconds, RealSeconds, NextFrame, Until, Routine };
    Kind kind = Kind::None;
    double seconds = 0;
    std::function<bool()> until;
    unsigned routine = 0;  // Kind::Routine: the id of the routine awaited
};

namespace detail {
// Routine frames come from per-size free lists, so that a routine started every few frames
// reuses the frame of one that ended instead of allocating one.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

class Routine {
  public:
    struct promise_type {
        WaitRequest wait;
        // A nested routine to start on suspension; owned until the scheduler takes it.
        std::coroutine_handle<promise_type> pendingChild;
        promise_type() = default;
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;
        ~promise_type() {
            if (pendingChild) pendingChild.destroy();
        }
        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::FreeRoutineFrame(frame, size);
        }
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    /// Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return bool(handle_); }

    // Awaiting a routine runs it as a nested routine and resumes when it has finished.
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> parent) {
        auto& p = parent.promise();
        p.wait = {WaitRequest::Kind::Routine, 0, {}, 0};
        if (p.pendingChild) p.pendingChild.destroy();
        p.pendingChild = Release();
    }
    void await_resume() const noexcept {}

  private:
    Handle handle_;
};

namespace detail {
// g++ 12 may run the destructor of a temporary built inside a `co_await` expression a second
// time when the routine is destroyed while it waits. The awaiters below are made so that a
// second destruction does no harm: the timed one owns nothing, and the condition one hands its
// function over to the scheduler on suspension and keeps none. Callers still name any
// lambda, Ref or other owning temporary on the line before the `co_await`.

/// Game seconds, real seconds or the next frame.
struct TimedAwaiter {
    WaitRequest::Kind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        WaitRequest& w = h.promise().wait;
        w.kind = kind;
        w.seconds = seconds;
        w.until = nullptr;
        w.routine = 0;
    }
    void await_resume() const noexcept {}
};
static_assert(std::is_trivially_destructible_v<TimedAwaiter>);

/// A condition checked once per frame.
struct UntilAwaiter {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        WaitRequest& w = h.promise().wait;
        w.kind = WaitRequest::Kind::Until;
        w.seconds = 0;
        w.until = std::exchange(condition, nullptr);
        w.routine = 0;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of game time (scaled by the time scale; at least one frame).
inline detail::TimedAwaiter Wait(double seconds) {
    return {WaitRequest::Kind::GameSeconds, seconds};
}
/// Waits `seconds` of real time, whatever the time scale.
inline detail::TimedAwaiter WaitRealtime(double seconds) {
    return {WaitRequest::Kind::RealSeconds, seconds};
}
/// Waits until the next frame.
inline detail::TimedAwaiter NextFrame() {
    return {WaitRequest::Kind::NextFrame, 0};
}
/// Waits until `condition` is true, checked once per frame from the next frame on. The
/// condition is taken by reference and copied, so no function object is built as a temporary
/// of the caller's `co_await` expression.
template <class F>
inline detail::UntilAwaiter WaitUntil(const F& condition) {
    return {std::function<bool()>(condition)};
}

}  // namespace pelmora
