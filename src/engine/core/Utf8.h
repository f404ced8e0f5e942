#pragma once
// Text as code points: typed text, a field's caret and its length cap.
#include <string>
#include <string_view>

namespace ll {

namespace Utf8 {
// Code points in a string (a broken sequence counts one per byte).
int Length(std::string_view s);
// The byte offset of code point `index` (the end when past it).
size_t Offset(std::string_view s, int index);
// Well-formed, printable code points of `s` (controls and broken sequences dropped).
std::string Printable(std::string_view s);
}  // namespace Utf8

}  // namespace ll
