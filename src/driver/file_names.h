// The two file names, formed from the base name exactly as typed.
#pragma once

#include <string>
#include <string_view>

struct file_names {
    std::string source; // NAME.A
    std::string output; // NAME.ASM
};

file_names form_file_names(std::string_view base_name);
