#pragma once

namespace plova {

// The angles of the diagram routines, in single precision as they compute.
inline constexpr float QuarterPi = 0.7853982f;
inline constexpr float HalfPi = 1.5707964f;
inline constexpr float Pi = 3.1415927f;
inline constexpr float TwoPi = 6.2831855f;
inline constexpr float DegreeToRadian = 0.017453292f;

} // namespace plova
