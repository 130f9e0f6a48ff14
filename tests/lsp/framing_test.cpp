// The message reader on byte streams of every shape: whole messages, bytes
// that arrive one at a time, headers that are wrong, bodies that are short,
// too long or that stop with the stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/framing.h"

namespace {

// Hands out its bytes `step` at a time, as a pipe may.
class trickle final : public byte_source {
public:
    // A step of 0 would make every read return 0, which is also what a read returns once the bytes
    // have run out.
    trickle(std::string bytes, std::size_t step) : bytes_(std::move(bytes)), step_(step) {}
    std::size_t read(char* into, std::size_t room) override
    {
        // The smallest of the three limits decides. Ten bytes with a step of 4 and ample room go
        // out as 4, 4 and 2, and each read after that gives 0.
        std::size_t taken = std::min({room, step_, bytes_.size() - at_});
        // std::string::copy adds no closing NUL, so nothing is written past the bytes counted in
        // taken.
        bytes_.copy(into, taken, at_);
        at_ += taken;
        return taken;
    }

private:
    std::string bytes_;
    std::size_t step_;
    std::size_t at_ = 0;
};

// Every frame up to the end, as "status:body".
std::vector<std::string> frames_of(const std::string& bytes, std::size_t step = 1 << 20,
                                   std::size_t largest = message_reader::default_largest_body)
{
    trickle source(bytes, step);
    message_reader reader(source, largest);
    std::vector<std::string> seen;
    // Only the end status leaves the loop. A fault is noted and reading goes on, so the list also
    // shows where the reader picks up again; after cut_short the next call has to report the end.
    for (;;) {
        frame read = reader.next();
        switch (read.status) {
        case frame_status::message: seen.push_back("message:" + read.body); break;
        case frame_status::no_length: seen.push_back("no_length"); break;
        // A body over the limit is not handed over, so the length its header declared is shown in
        // its place.
        case frame_status::too_large: seen.push_back("too_large:" + std::to_string(read.declared_length)); break;
        case frame_status::cut_short: seen.push_back("cut_short"); break;
        case frame_status::end: return seen;
        }
    }
}

struct framing_case {
    const char* what;
    std::string bytes;
    std::vector<std::string> frames;
};

std::string two_messages = framed("{\"a\":1}") + framed("[2]");

TEST(Framing, ReadsEveryFrameTheStreamHolds)
{
    // A sound message behind a fault shows that the reader finds its way back. After
    // "Content-Length: 3" and the body [1]]], the leftover ]] runs straight into the next header
    // line, and that message is still read. The accented letter and the emoji between quotes make
    // 2 + 4 + 2 = 8 bytes, though only 4 characters. The binary header is built with its length of
    // 8, since a plain literal would end at its leading NUL.
    const std::vector<framing_case> cases = {
        {"two messages", two_messages, {"message:{\"a\":1}", "message:[2]"}},
        {"the header's name in any case, blanks around the length, another header",
         "content-length:  3 \r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n[1]",
         {"message:[1]"}},
        {"line feeds without carriage returns", "Content-Length: 2\n\n{}", {"message:{}"}},
        {"an empty body", "Content-Length: 0\r\n\r\n", {"message:"}},
        {"stray line ends between messages", "\r\n\r\n" + framed("1") + "\r\n" + framed("2"),
         {"message:1", "message:2"}},
        {"the length counts bytes, not characters", framed("\"\xc3\xa9\xf0\x9f\x98\x80\""),
         {"message:\"\xc3\xa9\xf0\x9f\x98\x80\""}},
        {"a header without Content-Length, then a message",
         "Content-Type: x\r\n\r\n" + framed("1"), {"no_length", "message:1"}},
        {"a length that is no number", "Content-Length: 1e3\r\n\r\n" + framed("1"), {"no_length", "message:1"}},
        {"a negative length", "Content-Length: -5\r\n\r\n" + framed("1"), {"no_length", "message:1"}},
        {"a length of more digits than any stream holds",
         "Content-Length: 99999999999999999999999\r\n\r\n" + framed("1"), {"no_length", "message:1"}},
        {"a body longer than its length: the next header is found behind the rest",
         "Content-Length: 3\r\n\r\n[1]]]" + framed("2"), {"message:[1]", "message:2"}},
        {"a length past the end of the stream", "Content-Length: 50\r\n\r\n{}", {"cut_short"}},
        {"a header cut short", "Content-Length: 5\r\n", {"cut_short"}},
        {"a header line with no line end", "Content-Len", {"cut_short"}},
        {"a header line too long to keep, then a message",
         std::string(100000, 'x') + "\r\n\r\n" + framed("1"), {"no_length", "message:1"}},
        {"NUL bytes and other binary in a header", std::string("\0\xff\x01:\r\n\r\n", 8) + framed("1"),
         {"no_length", "message:1"}},
        {"nothing at all", "", {}},
    };
    for (const framing_case& c : cases) {
        EXPECT_EQ(frames_of(c.bytes), c.frames) << c.what;
        // The same, arriving a byte at a time.
        EXPECT_EQ(frames_of(c.bytes, 1), c.frames) << c.what << ", a byte at a time";
    }
}

TEST(Framing, BodyOverTheLimitIsPassedOverUnread)
{
    std::string big = "Content-Length: 1000\r\n\r\n" + std::string(1000, 'x');
    // The body is one byte over the limit of 999. Its 1000 bytes still have to be consumed, or the
    // message behind them would not be found.
    EXPECT_EQ(frames_of(big + framed("1"), 7, 999), (std::vector<std::string> {"too_large:1000", "message:1"}));
    // The limit itself is allowed: 1000 bytes pass a limit of 1000.
    EXPECT_EQ(frames_of(big, 7, 1000), (std::vector<std::string> {"message:" + std::string(1000, 'x')}));
    // The 500 bytes are 24 of header and 476 of body. The stream ends before the refused body has
    // gone by, so the frame counts as cut short and not as too large.
    EXPECT_EQ(frames_of(big.substr(0, 500), 7, 999), (std::vector<std::string> {"cut_short"}));
}

TEST(Framing, WrittenMessagesCountTheirBytes)
{
    // The seven characters take eight bytes, because the accented letter takes two.
    EXPECT_EQ(framed("{\"\xc3\xa9\":1}"), "Content-Length: 8\r\n\r\n{\"\xc3\xa9\":1}");
    // The body holds the blank line that ends a header, so only counting bytes finds its end. The
    // 5 keeps the literal from ending at its first NUL.
    EXPECT_EQ(frames_of(framed(std::string("\0\r\n\r\n", 5))),
              (std::vector<std::string> {"message:" + std::string("\0\r\n\r\n", 5)}));
}

} // namespace
