#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace ll {

// Text formatting with "{}" fields ("{0}" by index, "{:.1f}" with a width and precision), written the
// same as fmt's. The arguments are erased to a few kinds here and formatted out of line, so a
// file that logs does not compile a formatting library.
struct FormatArg {
    enum class Kind : uint8_t { Bool, Char, Int, UInt, Float, Double, String, Pointer };
    Kind kind = Kind::Int;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
    std::string_view s;
    const void* p = nullptr;
};

template <typename T>
FormatArg MakeFormatArg(const T& v) {
    using D = std::remove_cvref_t<T>;
    FormatArg a;
    if constexpr (std::is_same_v<D, bool>) {
        a.kind = FormatArg::Kind::Bool;
        a.i = v;
    } else if constexpr (std::is_same_v<D, char>) {
        a.kind = FormatArg::Kind::Char;
        a.i = v;
    } else if constexpr (std::is_enum_v<D>) {
        return MakeFormatArg(static_cast<std::underlying_type_t<D>>(v));
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
        a.kind = FormatArg::Kind::Int;
        a.i = v;
    } else if constexpr (std::is_integral_v<D>) {
        a.kind = FormatArg::Kind::UInt;
        a.u = v;
    } else if constexpr (std::is_same_v<D, float>) {
        // Kept apart from double: the shortest text of a float is shorter.
        a.kind = FormatArg::Kind::Float;
        a.d = v;
    } else if constexpr (std::is_floating_point_v<D>) {
        a.kind = FormatArg::Kind::Double;
        a.d = static_cast<double>(v);
    } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
        a.kind = FormatArg::Kind::String;
        a.s = std::string_view(v);
    } else if constexpr (std::is_pointer_v<D>) {
        a.kind = FormatArg::Kind::Pointer;
        a.p = static_cast<const void*>(v);
    } else {
        static_assert(sizeof(D) == 0, "Format: no text form for this argument type");
    }
    return a;
}

namespace format_detail {
// Not constexpr: reaching it while checking a format string at compile time is the error.
void BadFormatString(const char* why);

// The checks fmt makes at compile time: balanced braces, and fields that name existing
// arguments, all by position or all by index.
consteval void CheckFormatString(std::string_view f, size_t argCount) {
    size_t next = 0;
    bool automatic = false, manual = false;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '}') {
            if (i + 1 < f.size() && f[i + 1] == '}') {
                ++i;
                continue;
            }
            BadFormatString("unmatched '}' in format string");
        }
        if (f[i] != '{') continue;
        if (i + 1 < f.size() && f[i + 1] == '{') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        size_t index = 0;
        bool hasIndex = false;
        while (j < f.size() && f[j] >= '0' && f[j] <= '9') {
            index = index * 10 + static_cast<size_t>(f[j] - '0');
            hasIndex = true;
            ++j;
        }
        if (hasIndex) {
            manual = true;
        } else {
            automatic = true;
            index = next++;
        }
        if (automatic && manual) BadFormatString("cannot mix automatic and manual field numbering");
        if (index >= argCount) BadFormatString("argument not found");
        while (j < f.size() && f[j] != '}' && f[j] != '{') ++j;
        if (j >= f.size() || f[j] != '}') BadFormatString("unmatched '{' in format string");
        i = j;
    }
}
}  // namespace format_detail

// A format string checked at compile time against the arguments' count.
template <typename... Args>
struct FormatString {
    template <typename S>
    requires std::is_convertible_v<const S&, std::string_view>
    consteval FormatString(const S& s) : text(s) { format_detail::CheckFormatString(text, sizeof...(Args)); }
    std::string_view text;
};

std::string VFormat(std::string_view format, std::initializer_list<FormatArg> args);

template <typename... Args>
std::string Format(FormatString<std::type_identity_t<Args>...> format, const Args&... args) {
    return VFormat(format.text, {MakeFormatArg(args)...});
}

}  // namespace ll
