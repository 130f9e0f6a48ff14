// Sources for comparing two builds of the program: each one made from its
// number alone, so that a difference can be made again and looked at.
#pragma once

#include <cstdint>
#include <string>

std::string generated_source(std::uint32_t number);
