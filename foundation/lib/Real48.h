#pragma once
// The 6-byte real of the record layouts: byte 0 the exponent (bias 129,
// 0 means zero), bytes 1..5 a 39-bit mantissa with the implied leading 1,
// the sign in the top bit of byte 5. Conversion from a double rounds the
// mantissa to 39 bits (half to even); every Real48 converts to a double
// exactly.

#include <cstdint>

struct Real48 {
  std::uint8_t b[6];

  double get() const;
  // Values too small for the format become 0; values too large become the
  // largest finite value of the right sign; NaN becomes 0.
  void set(double value);

  static Real48 from(double value) { Real48 r; r.set(value); return r; }
  operator double() const { return get(); }
  Real48& operator=(double value) { set(value); return *this; }
};
static_assert(sizeof(Real48) == 6);
static_assert(alignof(Real48) == 1);
