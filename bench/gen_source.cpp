// gen_source OUT BYTES [SEED [dense]]: writes a structured assembly source of
// about BYTES bytes to OUT, the same bytes for the same arguments on any
// machine.  Labels, nested if-chains and loops of every kind cover about a
// third of the lines; the rest are ordinary instructions, comments and blank
// lines.  With "dense", directives make up about every second line, as in
// code written in the structured style throughout.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// splitmix64: tiny, and fixed by its definition rather than by a library.
struct random_source {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    bool percent(std::size_t p) { return below(100) < p; }
    template <std::size_t N>
    const char* pick(const char* const (&choices)[N]) { return choices[below(N)]; }
};

const char* const registers[] = {"ax", "bx", "cx", "dx", "si", "di", "al", "ah", "bl", "cl", "dl"};
const char* const operations[] = {"mov", "add", "sub", "xor", "and", "or", "cmp", "test", "adc"};
const char* const single_operations[] = {"inc", "dec", "push", "pop", "neg", "not", "shl"};
const char* const memory[] = {"[bx]", "[si]", "[di+2]", "[bp-4]", "[bx+si]", "byte ptr [di]", "word ptr count"};
const char* const codes[] = {"E", "NE", "Z", "NZ", "C", "NC", "A", "BE", "L", "GE", "G", "LE", "S", "NS", "O", "PE", "PO"};
const char* const comments[] = {"; keep the count in cx", "; advance to the next entry",
                                "; the caller saved bp", "; ---------------------------------------",
                                "; result in ax, flags set"};
const char* const words[] = {"next", "done", "scan", "skip", "row", "col", "buf", "tmp"};

enum block_kind { if_block, while_block, repeat_block, loop_block };

struct open_block {
    block_kind kind;
    bool has_else;
};

struct generator {
    random_source random;
    std::string text;
    std::vector<open_block> blocks;
    std::size_t label_serial = 0;
    std::size_t loops_open = 0;
    // Of the steps that would give a plain line, the share that does.
    std::size_t plain_percent = 100;

    // Code inside n open blocks stands n + 1 tabs in; a block's own
    // directives stand where the code around the block does.
    static std::string indent_at(std::size_t depth) { return std::string(depth + 1, '\t'); }
    std::string indent() const { return indent_at(blocks.size()); }

    std::string operand()
    {
        if (random.percent(20))
            return memory[random.below(std::size(memory))];
        if (random.percent(25))
            return std::to_string(random.below(1000));
        return random.pick(registers);
    }

    std::string instruction()
    {
        if (random.percent(20))
            return std::string(random.pick(single_operations)) + '\t' + random.pick(registers);
        return std::string(random.pick(operations)) + '\t' + random.pick(registers) + ',' + operand();
    }

    // "<cmp ax,bx>,E", "inc si,Z" or, where the directive allows it, nothing.
    std::string condition(bool optional)
    {
        std::size_t form = random.below(optional ? 10 : 8);
        if (form < 6)
            return " <" + instruction() + ">," + random.pick(codes);
        if (form < 8)
            return std::string(" ") + random.pick(single_operations) + ' ' + random.pick(registers) + ',' +
                   random.pick(codes);
        return "";
    }

    void line(const std::string& body) { text += body + '\n'; }

    enum operands { none, optional, required };

    void directive(std::size_t depth, const char* keyword, operands wanted)
    {
        std::string body = indent_at(depth) + keyword;
        if (wanted != none)
            body += condition(wanted == optional);
        if (random.percent(10))
            body += "\t; structured";
        line(body);
    }

    void plain_line()
    {
        std::size_t form = random.below(100);
        if (form < 6)
            line("");
        else if (form < 12)
            line(indent() + random.pick(comments));
        else if (form < 20)
            line(std::string(random.pick(words)) + std::to_string(++label_serial) + ":\t" + instruction());
        else if (form < 23)
            line(std::string(random.pick(words)) + std::to_string(++label_serial) + "\tdb\t'text, \"quoted\"',13,10,0");
        else
            line(indent() + instruction() + (random.percent(15) ? "\t; note" : ""));
    }

    void open(block_kind kind)
    {
        static const char* const openers[] = {".IF", ".WHILE", ".REPEAT", ".LOOP"};
        directive(blocks.size(), openers[kind], kind == if_block ? required : kind == while_block ? optional : none);
        blocks.push_back({kind, false});
        loops_open += kind != if_block;
    }

    void close()
    {
        open_block top = blocks.back();
        blocks.pop_back();
        loops_open -= top.kind != if_block;
        static const char* const closers[] = {".ENDIF", ".WEND", ".UNTIL", ".LEND"};
        directive(blocks.size(), closers[top.kind], top.kind == repeat_block || top.kind == loop_block ? optional : none);
    }

    void next_branch()
    {
        bool is_else = random.percent(40);
        directive(blocks.size() - 1, is_else ? ".ELSE" : ".ELSEIF", is_else ? none : required);
        blocks.back().has_else = is_else;
    }

    void step()
    {
        std::size_t roll = random.below(100);
        bool in_if = !blocks.empty() && blocks.back().kind == if_block && !blocks.back().has_else;
        // Closing is likelier than opening, so nesting stays a few levels deep.
        if (roll < 7 && blocks.size() < 8)
            open(if_block);
        else if (roll < 10 && blocks.size() < 8)
            open(static_cast<block_kind>(1 + random.below(3)));
        else if (roll < 24 && !blocks.empty())
            close();
        else if (roll < 28 && in_if)
            next_branch();
        else if (roll < 31 && loops_open > 0)
            directive(blocks.size(), random.percent(50) ? ".BREAK" : ".CNTNU", optional);
        else if (plain_percent == 100 || random.percent(plain_percent)) // the same draws as before for large.A
            plain_line();
    }

    void generate(std::size_t target, std::FILE* out)
    {
        std::size_t written = 0;
        while (written + text.size() < target) {
            step();
            if (text.size() > (1 << 16)) {
                written += std::fwrite(text.data(), 1, text.size(), out);
                text.clear();
            }
        }
        while (!blocks.empty())
            close();
        std::fwrite(text.data(), 1, text.size(), out);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: gen_source OUT BYTES [SEED [dense]]\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    generator source {{argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1}, {}, {}};
    if (argc > 4 && std::string(argv[4]) == "dense")
        source.plain_percent = 38;
    source.generate(std::strtoull(argv[2], nullptr, 10), out);
    return std::fclose(out) == 0 ? 0 : 1;
}
