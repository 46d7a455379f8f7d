// How a console service stops the run: it throws one of these values, and run control's
// one stop catches them, above every service.
#pragma once

#include <cstdint>

namespace zerlo {

// The run-time error numbers of the console services.
inline constexpr std::uint16_t errorIllegalFunctionCall = 5;
inline constexpr std::uint16_t errorOverflow = 6;
inline constexpr std::uint16_t errorStringSpaceFull = 7;
inline constexpr std::uint16_t errorDivisionByZero = 11;
inline constexpr std::uint16_t errorNoDescriptor = 14;
inline constexpr std::uint16_t errorStringTooLong = 15;
inline constexpr std::uint16_t errorDamagedBlocks = 242;

// A run-time error on its way to the stop: its number (0 from the poll of a pending
// arithmetic fault, whose number the stop takes) and the position of the plotter's step.
struct RuntimeError {
    std::uint16_t error = 0;
    std::uint16_t position = 0;
};

// The end of the run without an error: the plotter's last step, a keyboard that will give
// no more keys, or a stop the user asked for.
struct ProgramEnd {};

}  // namespace zerlo
