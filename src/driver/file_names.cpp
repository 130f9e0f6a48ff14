#include "driver/file_names.h"

std::string source_name;
std::string output_name;

void form_file_names(std::string_view base_name)
{
    source_name = std::string(base_name) + ".A";
    output_name = std::string(base_name) + ".ASM";
}
