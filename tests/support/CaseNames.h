#pragma once
// Readable names for the cases of parameterised tests. CTest lists every case
// by the name its INSTANTIATE_TEST_SUITE_P gives it, so a table without a
// name generator shows up as /0, /1 ... Give each table one:
//
//     INSTANTIATE_TEST_SUITE_P(Numbers, IntReading, ::testing::Values(...),
//                              [](const auto& p) { return testsupport::CaseName(p.param.text); });
//
// CaseName turns any text into a valid case name: letters and digits stay,
// "-" becomes "Minus", "+" "Plus", "." and every other character "_"; empty
// text is "Empty".
#include <string>
#include <string_view>
#include <type_traits>

namespace testsupport {

inline std::string CaseName(std::string_view text) {
    if (text.empty()) return "Empty";
    std::string name;
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) name += c;
        else if (c == '-') name += "Minus";
        else if (c == '+') name += "Plus";
        else name += '_';
    }
    return name;
}

/// The case name of a number: -10 is "Minus10", 0.5 is "0_5".
template <class Number>
std::string CaseName(Number n) requires std::is_arithmetic_v<Number> {
    std::string text = std::to_string(n);
    if constexpr (std::is_floating_point_v<Number>) {
        // std::to_string writes six decimals: drop the trailing zeros.
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return CaseName(std::string_view(text));
}

}  // namespace testsupport
