/*
 * Suffixes are appended, not swapped: X.A gives X.A.A and X.A.ASM.
 */
#include "driver/file_names.h"

file_names form_file_names(std::string_view base_name)
{
    return {std::string(base_name) + ".A", std::string(base_name) + ".ASM"};
}
