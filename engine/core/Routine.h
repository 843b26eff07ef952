#pragma once
// Timed routines as C++20 coroutines. A behaviour writes
//
//   Routine Reward() { for (...) { ...; co_await WaitRealSeconds{0.01f}; } }
//
// and starts it with startRoutine(Reward()). A routine runs at once up to its first wait,
// then resumes after the frame's updates once its wait is over. It stops for good when its
// behaviour, or the behaviour's object, is destroyed, or the object is deactivated.
#include <coroutine>
#include <exception>

namespace engine {

struct WaitSeconds { float seconds; };     // game time: stands still at time scale 0
struct WaitRealSeconds { float seconds; }; // real time
struct NextFrame {};

class Scheduler;

class Routine {
public:
    enum class WaitKind { None, Game, Real, Frame };

    struct promise_type {
        Scheduler* scheduler = nullptr;
        WaitKind kind = WaitKind::None;
        double due = 0.0;
        long frame = 0;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitRealSeconds w);
        std::suspend_always await_transform(NextFrame);
    };

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { reset(); h_ = o.h_; o.h_ = nullptr; }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { reset(); }

    bool done() const { return !h_ || h_.done(); }
    promise_type& promise() { return h_.promise(); }
    void resume() { if (h_ && !h_.done()) h_.resume(); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
    void reset() { if (h_) h_.destroy(); h_ = nullptr; }
    std::coroutine_handle<promise_type> h_;
};

} // namespace engine
