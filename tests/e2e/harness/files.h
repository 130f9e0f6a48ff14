// Reading and writing the files a test works on.
#pragma once

#include <optional>
#include <string>

std::optional<std::string> read_file(const std::string& path);
bool write_file(const std::string& path, const std::string& contents);
