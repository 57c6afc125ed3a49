// An environment variable set (or removed) for as long as the object lives;
// the old value comes back when it goes.
#pragma once

#include <optional>
#include <string>

namespace kwt::support {

class EnvironmentVariable {
public:
    // nullopt removes the variable.
    EnvironmentVariable(std::string name, const std::optional<std::string>& value);
    ~EnvironmentVariable();
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

}   // namespace kwt::support
