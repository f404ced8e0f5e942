#include "engine/core/Format.h"

#include <fmt/format.h>

#include <stdexcept>

namespace ll {

namespace format_detail {
void BadFormatString(const char* why) {
    throw std::logic_error(why);
}
}  // namespace format_detail

namespace {
// One argument as fmt keeps it: numbers by value, text by reference to the
// caller's characters, so a call holds no copy of its own.
template <typename T>
fmt::format_context::format_arg ArgOf(const T& v) {
    return fmt::format_args(fmt::make_format_args(v)).get(0);
}

fmt::format_context::format_arg ArgOf(const FormatArg& a) {
    switch (a.kind) {
        case FormatArg::Kind::Bool:
            return ArgOf(a.i != 0);
        case FormatArg::Kind::Char:
            return ArgOf(static_cast<char>(a.i));
        case FormatArg::Kind::Int:
            return ArgOf(a.i);
        case FormatArg::Kind::UInt:
            return ArgOf(a.u);
        case FormatArg::Kind::Float:
            return ArgOf(static_cast<float>(a.d));
        case FormatArg::Kind::Double:
            return ArgOf(a.d);
        case FormatArg::Kind::String:
            return ArgOf(a.s);
        case FormatArg::Kind::Pointer:
            return ArgOf(a.p);
    }
    return {};
}

// More than any format string of the game takes.
constexpr size_t MAX_ARGS = 16;
}  // namespace

// The arguments go on the stack rather than into a dynamic store, so a
// short text (a HUD label) is formatted without touching the heap.
std::string VFormat(std::string_view format, std::initializer_list<FormatArg> args) {
    if (args.size() > MAX_ARGS) throw std::logic_error("Format: too many arguments");
    fmt::format_context::format_arg list[MAX_ARGS];
    size_t n = 0;
    for (const FormatArg& a : args) list[n++] = ArgOf(a);
    return fmt::vformat(fmt::string_view(format.data(), format.size()),
                        fmt::format_args(list, static_cast<int>(n)));
}

}  // namespace ll
