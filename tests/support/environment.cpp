/*
 * Saves a variable's old value on construction and, on destruction, writes it back or removes the
 * variable if it had none.
 */
#include "support/environment.h"

#include <cstdlib>

namespace kwt::support {

namespace {

void Set(const std::string& name, const std::optional<std::string>& value)
{
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
}

}   // namespace

EnvironmentVariable::EnvironmentVariable(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name))
{
    // Copied before Set, which may invalidate the pointer from getenv.
    if (const char* now = std::getenv(name_.c_str())) previous_ = now;
    Set(name_, value);
}

EnvironmentVariable::~EnvironmentVariable()
{
    Set(name_, previous_);
}

}   // namespace kwt::support
