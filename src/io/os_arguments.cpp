/*
 * Copies argv past its first entry; an argc of 0 would invert that range, hence the early return.
 */
#include "io/os_arguments.h"

std::vector<std::string> os_arguments(int argc, char** argv)
{
    if (argc < 1)
        return {};
    return {argv + 1, argv + argc};
}
