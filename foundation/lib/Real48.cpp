#include "foundation/lib/Real48.h"

#include <cmath>
#include <cstring>

double Real48::get() const {
  const int exponent = b[0];
  if (exponent == 0) return 0.0;
  std::uint64_t mantissa = 0;  // 39 bits: b[1] lowest .. low 7 bits of b[5]
  for (int k = 5; k >= 1; --k) mantissa = (mantissa << 8) | b[k];
  const bool negative = (mantissa >> 39) & 1;
  mantissa &= (std::uint64_t{1} << 39) - 1;
  // value = (1 + mantissa / 2^39) * 2^(exponent - 129)
  const double value = std::ldexp(static_cast<double>(mantissa | (std::uint64_t{1} << 39)),
                                  exponent - 129 - 39);
  return negative ? -value : value;
}

void Real48::set(double value) {
  std::memset(b, 0, sizeof b);
  if (value == 0.0 || std::isnan(value)) return;
  const bool negative = std::signbit(value);
  double magnitude = std::fabs(value);
  std::uint64_t mantissa;  // 40 bits including the leading 1
  int exponent;            // biased
  if (std::isinf(magnitude)) {
    mantissa = (std::uint64_t{1} << 40) - 1;
    exponent = 255;
  } else {
    int e2;
    const double frac = std::frexp(magnitude, &e2);  // magnitude = frac * 2^e2, frac in [0.5,1)
    // 40 significant bits, rounded half to even.
    const double scaled = std::ldexp(frac, 40);
    double whole = std::nearbyint(scaled);  // default rounding mode is to nearest even
    mantissa = static_cast<std::uint64_t>(whole);
    if (mantissa == (std::uint64_t{1} << 40)) { mantissa >>= 1; ++e2; }
    exponent = e2 - 1 + 129;
    if (exponent <= 0) return;  // too small: zero
    if (exponent > 255) { mantissa = (std::uint64_t{1} << 40) - 1; exponent = 255; }
  }
  mantissa &= (std::uint64_t{1} << 39) - 1;  // drop the implied bit
  if (negative) mantissa |= std::uint64_t{1} << 39;
  b[0] = static_cast<std::uint8_t>(exponent);
  for (int k = 1; k <= 5; ++k) { b[k] = static_cast<std::uint8_t>(mantissa & 0xFF); mantissa >>= 8; }
}
