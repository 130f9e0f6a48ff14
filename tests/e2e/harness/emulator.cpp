/*
 * Runs a .COM image under Unicorn and returns how the run ended together with the machine's final
 * state. run_com_image opens the engine, lets prepare map memory, load the image and install the
 * hooks, and then starts emulation. From there the hooks decide when to stop: on_instruction looks
 * at each instruction before it executes, and on_interrupt serves the DOS calls. Both write to one
 * session, which reaches them as the hooks' user data and is read again once emulation has
 * returned.
 */
#include "emulator.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <sstream>

namespace {

constexpr std::uint16_t program_segment = 0x1000;
// Real mode addresses memory as segment * 16 + offset, so this is 0x10000. The code hook gets
// linear addresses, and subtracting this base turns them back into ip.
constexpr std::uint64_t segment_base = std::uint64_t{program_segment} << 4;
constexpr std::size_t segment_size = 0x10000;
constexpr std::uint16_t load_offset = 0x100;
constexpr std::uint8_t hlt_opcode = 0xF4;

// What the hooks leave behind for end_of_run and final_state. If neither `finished` nor `failure`
// is set after the run, it stopped for some other reason, and that is reported as a failure.
struct session {
    std::uint64_t instruction_limit = 0;
    std::uint64_t instructions = 0;
    bool finished = false;  // reached hlt or a DOS exit
    std::string failure;
    std::string output;
    std::optional<int> exit_code;
};

std::uint16_t read_register(uc_engine* uc, int id)
{
    std::uint16_t value = 0;
    uc_reg_read(uc, id, &value);
    return value;
}

std::string hex(std::uint64_t value)
{
    std::ostringstream text;
    text << "0x" << std::hex << value;
    return text.str();
}

void stop_with_failure(uc_engine* uc, session& s, const std::string& why)
{
    // A stop requested by a hook makes uc_emu_start return UC_ERR_OK, so the reason has to be kept
    // here or the run would lose it.
    s.failure = why;
    uc_emu_stop(uc);
}

bool is_8086_prefix(std::uint8_t byte)
{
    // 0x66 and 0x67 are left out on purpose of the 8086 set: opcode_at stops at them, and
    // came_after_8086 then rejects them as part of 0x60-0x6F.
    return byte == 0x26 || byte == 0x2E || byte == 0x36 || byte == 0x3E || byte == 0xF0 || byte == 0xF2 ||
           byte == 0xF3;
}

// The emulated CPU knows every later x86 instruction too; these opcodes
// came after the 8086 (two-byte opcodes, 0x60-0x6F, shifts by an
// immediate, enter and leave), and fasm, unlike nasm, does not refuse them.
bool came_after_8086(std::uint8_t opcode)
{
    return opcode == 0x0F || (opcode >= 0x60 && opcode <= 0x6F) || opcode == 0xC0 || opcode == 0xC1 ||
           opcode == 0xC8 || opcode == 0xC9;
}

// The opcode byte of the instruction at `address`, past its prefixes.
std::uint8_t opcode_at(uc_engine* uc, std::uint64_t address, std::uint32_t size)
{
    std::uint8_t bytes[16] = {};
    // Reads at least one byte and at most the sixteen the buffer holds, whatever size the hook was
    // given.
    uc_mem_read(uc, address, bytes, std::min<std::uint32_t>(size == 0 ? 1 : size, sizeof bytes));
    std::size_t at = 0;
    // Stops at the last byte even if that is a prefix, so the index stays inside the instruction.
    // For 2E A1 34 12 it passes 2E and returns A1.
    while (at + 1 < size && at + 1 < sizeof bytes && is_8086_prefix(bytes[at]))
        ++at;
    return bytes[at];
}

void on_instruction(uc_engine* uc, std::uint64_t address, std::uint32_t size, void* data)
{
    session& s = *static_cast<session*>(data);
    std::uint8_t opcode = opcode_at(uc, address, size);
    if (came_after_8086(opcode)) {
        stop_with_failure(uc, s, "opcode " + hex(opcode) + " at ip " + hex(address - segment_base) +
                                     " is not an 8086 instruction");
        return;
    }
    // Tested before the counter goes up, so hlt is not counted, and a program that reaches it just
    // after using its whole limit still ends normally.
    if (opcode == hlt_opcode) {
        s.finished = true;
        uc_emu_stop(uc);
        return;
    }
    // With a limit of 100, a hundred instructions pass and the 101st ends the run.
    if (++s.instructions > s.instruction_limit)
        stop_with_failure(uc, s, "no hlt after " + std::to_string(s.instruction_limit) +
                                     " instructions (endless loop?) at ip " + hex(address - segment_base));
}

void write_dollar_text(uc_engine* uc, session& s)
{
    std::uint16_t offset = read_register(uc, UC_X86_REG_DX);
    // `offset` is 16 bits wide and wraps from 0xFFFF to 0, while `taken` limits the search to one
    // pass over the segment.
    for (std::size_t taken = 0; taken < segment_size; ++taken, ++offset) {
        char c = 0;
        uc_mem_read(uc, segment_base + offset, &c, 1);
        if (c == '$')
            return;
        s.output += c;
    }
    stop_with_failure(uc, s, "int 21h, ah=09h: no \"$\" ends the text");
}

void on_dos_call(uc_engine* uc, session& s)
{
    std::uint16_t ax = read_register(uc, UC_X86_REG_AX);
    // ah selects the service. 02h and a terminated 09h let the program go on after the int; 4Ch
    // ends it with al as the exit code.
    switch (ax >> 8) {
    case 0x02: s.output += static_cast<char>(read_register(uc, UC_X86_REG_DX) & 0xFF); break;
    case 0x09: write_dollar_text(uc, s); break;
    case 0x4C:
        s.exit_code = ax & 0xFF;
        s.finished = true;
        uc_emu_stop(uc);
        break;
    default: stop_with_failure(uc, s, "int 21h with unsupported ah=" + hex(ax >> 8));
    }
}

void on_interrupt(uc_engine* uc, std::uint32_t number, void* data)
{
    session& s = *static_cast<session*>(data);
    if (number == 0x21) {
        on_dos_call(uc, s);
    } else if (number == 0x20) {
        // Ends the run normally but leaves exit_code unset, unlike ah=4Ch.
        s.finished = true;
        uc_emu_stop(uc);
    } else {
        stop_with_failure(uc, s, "unexpected interrupt " + hex(number) + " at ip " +
                                     hex(read_register(uc, UC_X86_REG_IP)));
    }
}

void set_up_registers(uc_engine* uc)
{
    for (int id : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS})
        uc_reg_write(uc, id, &program_segment);
    std::uint16_t stack_top = 0xFFFE;
    uc_reg_write(uc, UC_X86_REG_SP, &stack_top);
}

machine_state final_state(uc_engine* uc, const session& s)
{
    machine_state state;
    const std::pair<const char*, int> names[] = {
        {"ax", UC_X86_REG_AX}, {"bx", UC_X86_REG_BX}, {"cx", UC_X86_REG_CX}, {"dx", UC_X86_REG_DX},
        {"si", UC_X86_REG_SI}, {"di", UC_X86_REG_DI}, {"bp", UC_X86_REG_BP}, {"sp", UC_X86_REG_SP},
        {"ip", UC_X86_REG_IP}, {"flags", UC_X86_REG_FLAGS}};
    for (const auto& [name, id] : names)
        state.registers[name] = read_register(uc, id);
    // The whole segment is copied, so every 16-bit offset is a valid index for the checks.
    state.memory.resize(segment_size);
    uc_mem_read(uc, segment_base, state.memory.data(), segment_size);
    state.output = s.output;
    state.exit_code = s.exit_code;
    state.instructions = s.instructions;
    return state;
}

// Maps the segment, loads the image and installs the hooks.
uc_err prepare(uc_engine* uc, const std::vector<std::uint8_t>& image, session& s)
{
    uc_hook code_hook = 0;
    uc_hook interrupt_hook = 0;
    // Each step runs only if those before it succeeded, so the first error is the one returned.
    // The hooks keep the address of `s`, which must therefore outlive the emulation.
    uc_err fault = uc_mem_map(uc, segment_base, segment_size, UC_PROT_ALL);
    if (fault == UC_ERR_OK)
        fault = uc_mem_write(uc, segment_base + load_offset, image.data(), image.size());
    // A range whose begin (1) lies above its end (0) makes Unicorn call the hook for every
    // address.
    if (fault == UC_ERR_OK)
        fault = uc_hook_add(uc, &code_hook, UC_HOOK_CODE, reinterpret_cast<void*>(on_instruction), &s, 1, 0);
    if (fault == UC_ERR_OK)
        fault = uc_hook_add(uc, &interrupt_hook, UC_HOOK_INTR, reinterpret_cast<void*>(on_interrupt), &s, 1, 0);
    if (fault == UC_ERR_OK)
        set_up_registers(uc);
    return fault;
}

// How the run ended, once the emulator has returned `fault`.
std::string end_of_run(uc_err fault, const session& s, std::uint16_t ip)
{
    // Comes first because the emulator's own error says more than the general message below.
    if (fault != UC_ERR_OK)
        return "emulator error at ip " + hex(ip) + ": " + uc_strerror(fault);
    if (s.failure.empty() && !s.finished)
        return "the run stopped without reaching hlt, at ip " + hex(ip);
    return s.failure;
}

}  // namespace

run_result run_com_image(const std::vector<std::uint8_t>& image, std::uint64_t instruction_limit)
{
    // The largest image is 0x10000 - 0x100 - 2 = 65278 bytes, which ends just below the initial SP
    // of 0xFFFE.
    if (image.empty() || image.size() > segment_size - load_offset - 2)
        return {"the binary is empty or does not fit in the segment (" + std::to_string(image.size()) + " bytes)", {}};
    uc_engine* uc = nullptr;
    if (uc_err fault = uc_open(UC_ARCH_X86, UC_MODE_16, &uc); fault != UC_ERR_OK)
        return {std::string("emulator: cannot start: ") + uc_strerror(fault), {}};
    session s;
    s.instruction_limit = instruction_limit;
    if (uc_err fault = prepare(uc, image, s); fault != UC_ERR_OK) {
        uc_close(uc);
        return {std::string("emulator: cannot set up the machine: ") + uc_strerror(fault), {}};
    }
    // The start address is linear, 0x10100, and matches ip 0x100 only because prepare has already
    // set CS. The last two zeros mean no timeout and no instruction count, so the limit in
    // on_instruction is what ends an endless loop.
    uc_err fault = uc_emu_start(uc, segment_base + load_offset, 0, 0, 0);
    // Must come before uc_close, which frees the engine. The state is returned for a failed run
    // too.
    machine_state state = final_state(uc, s);
    uc_close(uc);
    return {end_of_run(fault, s, state.registers.at("ip")), state};
}
