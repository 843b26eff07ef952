/*
 * Keeps delayed calls and coroutines in lists and runs the ones that are due when service() is
 * called once a frame. A routine's co_await lands in one of the await_transform overloads, which
 * store what it waits for in its promise; isDue() later compares that with the clock and service()
 * resumes it. Work added by the code that service() runs goes into other lists than those being
 * walked, so it waits for a later call and cannot invalidate the loops.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
// A wait is over once the clock is within this of its end: frame times add up in single
// precision, so five frames of 0.02 s fall a hair short of 0.1 s and would cost a sixth.
constexpr double kDueSlack = 1e-5;
} // namespace

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    kind = WaitKind::Game;
    due = scheduler->time().time + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    kind = WaitKind::Real;
    due = scheduler->time().unscaledTime + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    kind = WaitKind::Frame;
    // The wait ends once frameCount is above this number: recorded in frame 10, it is due in frame
    // 11.
    frame = scheduler->time().frameCount;
    return {};
}

void Scheduler::invoke(Component& owner, std::string op, float delay) {
    delayed_.push_back({Handle<Component>(&owner), false, time_.time + delay, seq_++, std::move(op), {}});
}

void Scheduler::after(Component* owner, float delay, std::function<void()> fn) {
    delayed_.push_back({Handle<Component>(owner), owner == nullptr, time_.time + delay, seq_++, {}, std::move(fn)});
}

bool Scheduler::isInvoking(const Component& owner, std::string_view op) const {
    return std::any_of(delayed_.begin(), delayed_.end(),
                       [&](const Delayed& d) { return d.owner.get() == &owner && d.op == op; });
}

// An empty `op` matches all named calls of the owner. Calls from after() carry no name and are
// left alone.
void Scheduler::cancelInvoke(const Component& owner, std::string_view op) {
    std::erase_if(delayed_, [&](const Delayed& d) {
        return d.owner.get() == &owner && !d.op.empty() && (op.empty() || d.op == op);
    });
}

void Scheduler::start(Component& owner, Routine routine) {
    if (routine.done()) return;
    // The promise needs the clock before resume(), which runs the routine up to its first wait and
    // reads the time there.
    routine.promise().scheduler = this;
    routine.resume();
    if (routine.done()) return;
    auto& list = servicing_ ? startedDuringService_ : routines_;
    list.push_back({Handle<Component>(&owner), std::move(routine)});
}

bool Scheduler::isDue(Routine::promise_type& p) const {
    switch (p.kind) {
    case Routine::WaitKind::Game: return time_.time + kDueSlack >= p.due;
    case Routine::WaitKind::Real: return time_.unscaledTime + kDueSlack >= p.due;
    case Routine::WaitKind::Frame: return time_.frameCount > p.frame;
    case Routine::WaitKind::None: return true;
    }
    return true;
}

void Scheduler::service() {
    servicing_ = true;
    // Delayed calls: in the order they fall due; ones added while running wait for a later frame.
    dueNow_.clear();
    for (auto& d : delayed_)
        if (time_.time + kDueSlack >= d.due) dueNow_.push_back(std::move(d));
    // Matches exactly the entries moved out above: a move leaves the plain number `due` as it was.
    std::erase_if(delayed_, [&](const Delayed& d) { return time_.time + kDueSlack >= d.due; });
    std::stable_sort(dueNow_.begin(), dueNow_.end(),
                     [](const Delayed& a, const Delayed& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (auto& d : dueNow_) {
        Component* owner = d.owner.get();
        // Checked right before each call, since an earlier one in this loop may have destroyed the
        // owner.
        if (!d.ownerless && (!owner || owner->destroyed())) continue;
        if (!d.op.empty())
            callOperation(*owner, d.op);
        else if (d.fn)
            d.fn();
    }
    dueNow_.clear();

    // Routines: a routine's object gone or inactive, or its component destroyed, ends it.
    for (size_t i = 0; i < routines_.size(); ++i) {
        Running& r = routines_[i];
        Component* owner = r.owner.get();
        // An inactive object ends the routine for good rather than pausing it. The emptied owner
        // marks it for removal after the loop, where erasing cannot shift entries still to be
        // visited.
        if (!owner || owner->destroyed() || !owner->object().activeInHierarchy()) { r.owner.reset(); continue; }
        if (isDue(r.routine.promise())) r.routine.resume();
    }
    std::erase_if(routines_, [](const Running& r) { return !r.owner || r.routine.done(); });
    for (auto& r : startedDuringService_) routines_.push_back(std::move(r));
    startedDuringService_.clear();
    servicing_ = false;
}

void Scheduler::clear() {
    delayed_.clear();
    routines_.clear();
    startedDuringService_.clear();
}

} // namespace engine
