/*
 * Passes each written line to the registered sinks in the order they were added; removing an
 * unknown id changes nothing.
 */
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

int Log::addSink(Sink sink) {
    sinks_.emplace_back(nextId_, std::move(sink));
    return nextId_++;
}

void Log::removeSink(int id) {
    sinks_.erase(std::remove_if(sinks_.begin(), sinks_.end(), [id](auto& s) { return s.first == id; }), sinks_.end());
}

void Log::write(std::string_view line) const {
    for (const auto& s : sinks_) s.second(line);
}

} // namespace engine
