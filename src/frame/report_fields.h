#pragma once
// Right-aligned figures of the report blocks. Totals of a long history can
// be wider than their column: they are then given whole and push the line
// wider, rather than losing their leading digits (100 GB shown as
// "00.000.000.000" would be a wrong figure, not a narrow one).

#include <cstddef>
#include <cstdint>
#include <string>

namespace vamo {

// FormatAmount's text (whole number, "." thousands separators), at least
// width characters wide.
std::string AmountField(double value, std::size_t width);

// A plain whole number, at least width characters wide.
std::string NumberField(std::uint64_t value, std::size_t width);

// One decimal, halves rounded away from zero, at least width characters wide.
std::string OneDecimalField(double value, std::size_t width);

}  // namespace vamo
