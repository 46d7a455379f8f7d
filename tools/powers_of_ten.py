#!/usr/bin/env python3
"""Prints the Extended values nearest to 10^8, 10^16, ..., 10^4096 as C++ initialisers.

Each power is computed as an exact integer and rounded once to a 64-bit significand,
to nearest with ties to even. The output is pasted into console/powers_of_ten.cpp.
"""

BIAS = 16383


def nearest_extended(value):
    length = value.bit_length()
    if length <= 64:
        return value << (64 - length), length - 1
    shift = length - 64
    significand = value >> shift
    remainder = value - (significand << shift)
    half = 1 << (shift - 1)
    if remainder > half or (remainder == half and significand & 1):
        significand += 1
        if significand == 1 << 64:
            significand >>= 1
            length += 1
    return significand, length - 1


for j in range(10):
    exponent10 = 8 << j
    significand, exponent2 = nearest_extended(10**exponent10)
    print(f"    {{0x{significand:016X}, 0x{exponent2 + BIAS:04X}}},  // 10^{exponent10}")
