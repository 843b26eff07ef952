#pragma once
// Delayed calls of operations by name and timed routines, serviced at one place of the
// frame (after the updates). Both belong to a component and vanish with it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Component;

class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}

    // Calls the owner's operation `op` after `delay` seconds of game time.
    void invoke(Component& owner, std::string op, float delay);
    // Runs `fn` after `delay` seconds of game time, unless `owner` is gone by then.
    void after(Component* owner, float delay, std::function<void()> fn);
    bool isInvoking(const Component& owner, std::string_view op) const;
    void cancelInvoke(const Component& owner, std::string_view op = {});

    void start(Component& owner, Routine routine);
    size_t routineCount() const { return routines_.size(); }

    // Runs what is due; called once a frame.
    void service();
    void clear();

    const Time& time() const { return time_; }

private:
    struct Delayed {
        Handle<Component> owner;
        bool ownerless;
        double due;
        long seq;
        std::string op;
        std::function<void()> fn;
    };
    struct Running {
        Handle<Component> owner;
        Routine routine;
    };
    bool isDue(Routine::promise_type& p) const;

    const Time& time_;
    std::vector<Delayed> delayed_;
    std::vector<Delayed> dueNow_;
    std::vector<Running> routines_;
    std::vector<Running> startedDuringService_;
    bool servicing_ = false;
    long seq_ = 0;
};

} // namespace engine
