// The number scan of the input statement.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/x87/extended.h"

namespace zerlo {

// Scans a number at `position` of the text, leaving `position` behind what it consumed.
Extended scanNumber(const std::uint8_t* text, std::size_t length, std::size_t& position);

}  // namespace zerlo
