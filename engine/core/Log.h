#pragma once
// The debug log: one line per call, delivered to every sink (tests, --log).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    using Sink = std::function<void(std::string_view)>;
    int addSink(Sink sink);
    void removeSink(int id);
    void write(std::string_view line) const;

private:
    std::vector<std::pair<int, Sink>> sinks_;
    int nextId_ = 1;
};

} // namespace engine
