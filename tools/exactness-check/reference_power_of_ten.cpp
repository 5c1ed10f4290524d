// The power of ten of the range computation as it was before the faster route (commit
// 0362684), kept unchanged but for its namespace, as the reference of exactness_check.
#include <cmath>
#include <cstdlib>
#include <string>

#include "reference.h"

namespace rangestudy::reference {

// 10^x. A whole exponent gives the power of ten rounded once (the library's powl is
// off by one unit for some whole exponents); an infinite result is an overflow.
// Whole exponents beyond +-5000 lie outside the extended range either way: powl gives
// infinity above and 0 below, so a hopeless link gets range 0 and a huge one error 6.
Extended powerOfTen(Extended x, RunFailures& failures) {
  constexpr Extended wholeExponentLimit = 5000;
  Extended power;
  if (std::fabs(x) <= wholeExponentLimit && x == std::rint(x)) {
    const std::string decimal = "1e" + std::to_string(static_cast<long>(x));
    power = std::strtold(decimal.c_str(), nullptr);
  } else {
    power = std::pow(Extended{10}, x);
  }
  if (std::isinf(power)) failures.recordArithmeticFailure(ArithmeticFailure::overflow);
  return power;
}

}  // namespace rangestudy::reference
