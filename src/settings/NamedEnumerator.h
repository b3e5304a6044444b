#pragma once

#include <string_view>

// Whether `value` is one of its enumeration's enumerators, known at compile time. The compiler
// writes the template argument into the function's signature by name ("value = S::menuQuit")
// when it names an enumerator, and as a cast ("value = (S)85") when it does not.
template <auto value>
constexpr bool namesAnEnumerator()
{
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::string_view argument = "value = ";
    constexpr size_t at = signature.find(argument);
    static_assert(at != std::string_view::npos, "the compiler names template arguments as GCC and Clang do");
    return signature[at + argument.size()] != '(';
}
