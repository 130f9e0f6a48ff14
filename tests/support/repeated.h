// Sources made of one text many times over.
#pragma once

#include <string>

inline std::string repeated(const std::string& text, int count)
{
    std::string all;
    for (int i = 0; i < count; ++i)
        all += text;
    return all;
}
