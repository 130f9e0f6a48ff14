// A property of a run that does not hold.
#pragma once

#include <stdexcept>
#include <string>

struct oracle_violation : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline void require(bool holds, const char* property)
{
    if (!holds)
        throw oracle_violation(property);
}

inline void require(bool holds, const char* property, const std::string& detail)
{
    if (!holds)
        throw oracle_violation(std::string(property) + ": " + detail);
}
