/*
 * Builds each report as one text and writes it to standard error through write_lines_crlf. The
 * reports that return also raise error_count, from which exit_status makes the exit status.
 * fail_open and show_usage end the process themselves, with 1 and 0, and count nothing.
 */
#include "io/diagnostics.h"

#include "io/decimal.h"
#include "io/os_layer.h"
#include "io/text_sink.h"

void report_error(diagnostics& report, std::string_view message)
{
    std::string text = "\r";
    text += decimal_text(report.line_number).view();
    text += ": ";
    text += message;
    text += '\n';
    write_lines_crlf(report.standard_error, text);
    ++report.error_count;
}

void report_file_fault(diagnostics& report, std::string_view what, std::string_view name)
{
    std::string text = "\r";
    text += what;
    text += ' ';
    text += name;
    text += '\n';
    write_lines_crlf(report.standard_error, text);
    ++report.error_count;
}

void report_out_of_memory(diagnostics& report)
{
    constexpr std::string_view message = "Out of memory\n";
    // On the stack, since the heap may be exhausted; the longest text takes 1 + 20 + 2 + 14 = 37
    // bytes.
    char text[1 + max_decimal_length + 2 + message.size()];
    char* end = text;
    *end++ = '\r';
    if (report.line_number > 0) {
        end = write_decimal(end, report.line_number);
        *end++ = ':';
        *end++ = ' ';
    }
    end += message.copy(end, message.size());
    write_lines_crlf(report.standard_error, {text, static_cast<std::size_t>(end - text)});
    ++report.error_count;
}

void fail_open(diagnostics& report, std::string_view name)
{
    std::string text = "Can't open ";
    text += name;
    write_lines_crlf(report.standard_error, text);
    os_end_process(1);
}

void show_usage(diagnostics& report)
{
    write_lines_crlf(report.standard_error, "VARNO [file]\n\trewrites [file].A with structures expanded");
    os_end_process(0);
}

int exit_status(const diagnostics& report)
{
    // POSIX passes on only the low eight bits, so 256 errors uncapped would read as 0, success.
    return report.error_count > 255 ? 255 : static_cast<int>(report.error_count);
}
