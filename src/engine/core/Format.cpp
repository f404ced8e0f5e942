#include "engine/core/Format.h"

#include <fmt/args.h>
#include <fmt/format.h>

#include <stdexcept>

namespace ll {

namespace format_detail {
void BadFormatString(const char* why) {
    throw std::logic_error(why);
}
}  // namespace format_detail

std::string VFormat(std::string_view format, std::initializer_list<FormatArg> args) {
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    store.reserve(args.size(), 0);
    for (const FormatArg& a : args) {
        switch (a.kind) {
            case FormatArg::Kind::Bool:
                store.push_back(a.i != 0);
                break;
            case FormatArg::Kind::Char:
                store.push_back(static_cast<char>(a.i));
                break;
            case FormatArg::Kind::Int:
                store.push_back(a.i);
                break;
            case FormatArg::Kind::UInt:
                store.push_back(a.u);
                break;
            case FormatArg::Kind::Float:
                store.push_back(static_cast<float>(a.d));
                break;
            case FormatArg::Kind::Double:
                store.push_back(a.d);
                break;
            case FormatArg::Kind::String:
                store.push_back(a.s);
                break;
            case FormatArg::Kind::Pointer:
                store.push_back(a.p);
                break;
        }
    }
    return fmt::vformat(fmt::string_view(format.data(), format.size()), store);
}

}  // namespace ll
