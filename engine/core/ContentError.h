#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A content file that breaks the format: names the file, the JSON path and what was expected.
class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, const std::string& jsonPath, const std::string& what)
        : std::runtime_error(file + ": at " + (jsonPath.empty() ? std::string("/") : jsonPath) + ": " + what),
          file_(file), path_(jsonPath) {}
    const std::string& file() const { return file_; }
    const std::string& jsonPath() const { return path_; }

private:
    std::string file_, path_;
};

} // namespace engine
