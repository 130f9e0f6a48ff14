// The two file names, formed from the base name exactly as typed.
#pragma once

#include <string>
#include <string_view>

extern std::string source_name;
extern std::string output_name;

void form_file_names(std::string_view base_name);
