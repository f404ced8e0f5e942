#pragma once
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace ll {

// One value of an enumeration and the name content and save files write for it.
// A table is any list of these (an array, a span); the first name of a value
// is the one written.
template <typename E>
struct EnumName {
    E value;
    const char* name;
};

template <typename Table>
using EnumOfTable = std::remove_cv_t<decltype(std::begin(std::declval<const Table&>())->value)>;

// The name of `value` in `table`, or `fallback` when the table lacks it.
template <typename Table, typename E>
const char* ToName(const Table& table, E value, const char* fallback = "?") {
    for (const auto& n : table)
        if (n.value == value) return n.name;
    return fallback;
}

// The value named `name` in `table`; nothing for a name it does not hold.
template <typename Table>
std::optional<EnumOfTable<Table>> EnumFromName(const Table& table, std::string_view name) {
    for (const auto& n : table)
        if (name == n.name) return n.value;
    return std::nullopt;
}

// "a, b, c": the names a writer may use, for messages.
template <typename Table>
std::string EnumNameList(const Table& table) {
    std::string out;
    for (const auto& n : table) {
        if (!out.empty()) out += ", ";
        out += n.name;
    }
    return out;
}

}  // namespace ll
