// Names for the wide-character calls of Windows: they travel through the
// program in UTF-8 and are turned into UTF-16 only where the system is
// called.  Part of the Windows system-call files only.
#pragma once

#include <string>
#include <string_view>

// UTF-16 from UTF-8; a byte that is no part of a valid sequence becomes
// U+FFFD, as it would in any Windows program.
std::wstring wide_text(std::string_view utf8);

// UTF-8 from UTF-16; an unpaired surrogate becomes U+FFFD.
std::string utf8_text(std::wstring_view wide);

// The path in full, as the system reads it against the working folder (and
// a drive's own working folder, for "C:NAME"); "" when it cannot.
std::wstring full_path(const std::wstring& path);
