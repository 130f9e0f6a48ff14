#include "io/diagnostics.h"

#include "io/decimal.h"
#include "io/os_layer.h"
#include "io/text_sink.h"

std::int64_t line_number;
std::int64_t error_count;

void reset_diagnostics()
{
    line_number = 0;
    error_count = 0;
}

void report_error(std::string_view message)
{
    std::string text = "\r";
    text += decimal_text(line_number).view();
    text += ": ";
    text += message;
    text += '\n';
    write_lines_crlf(standard_error, text);
    ++error_count;
}

void report_file_fault(std::string_view what, std::string_view name)
{
    std::string text = "\r";
    text += what;
    text += ' ';
    text += name;
    text += '\n';
    write_lines_crlf(standard_error, text);
    ++error_count;
}

void report_out_of_memory()
{
    constexpr std::string_view message = "Out of memory\n";
    char text[1 + max_decimal_length + 2 + message.size()];
    char* end = text;
    *end++ = '\r';
    if (line_number > 0) {
        end = write_decimal(end, line_number);
        *end++ = ':';
        *end++ = ' ';
    }
    end += message.copy(end, message.size());
    write_lines_crlf(standard_error, {text, static_cast<std::size_t>(end - text)});
    ++error_count;
}

void fail_open(std::string_view name)
{
    std::string text = "Can't open ";
    text += name;
    write_lines_crlf(standard_error, text);
    os_end_process(1);
}

void show_usage()
{
    write_lines_crlf(standard_error, "VARNO [file]\n\trewrites [file].A with structures expanded");
    os_end_process(0);
}

int exit_status()
{
    return error_count > 255 ? 255 : static_cast<int>(error_count);
}
