// Every value of the workflow that lives from one routine to the next. All of
// it exists for the whole run, is never resized, and starts at zero.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace polyreg {

inline constexpr int kPointSlots = 51;    // slots 0..50; slot 0 is never used
inline constexpr int kMaxPoints = 50;     // the pair that ends the entry needs a slot too
inline constexpr int kMaxFitOrder = 10;   // NormalMatrix rows 0..10
inline constexpr int kPowerColumns = 21;  // powers 0..20
inline constexpr int kCurveSampleCount = 401;
// The lowest order taken: a negative order gives the polynomial 0, but twice it
// must still be a 16-bit integer.
inline constexpr int kMinFitOrder = -16384;

struct PointTable {
  std::array<double, kPointSlots> x{};
  std::array<double, kPointSlots> y{};
};

struct PlotRange {
  float xMin = 0;
  float xMax = 0;
  float yMin = 0;
  float yMax = 0;
};

struct DataYRange {
  float yMin = 0;
  float yMax = 0;
};

struct CurveSamples {
  std::array<float, kCurveSampleCount> x{};
  std::array<float, kCurveSampleCount> y{};
};

struct WorkflowState {
  std::int16_t PointCount = 0;
  ::polyreg::PointTable PointTable;
  ::polyreg::PlotRange PlotRange;
  ::polyreg::DataYRange DataYRange;
  std::int16_t FitOrder = 0;
  std::int16_t RhsColumn = 0;  // FitOrder + 1: the right-hand side, then the coefficients
  std::array<std::array<double, kPowerColumns>, kPointSlots> PowerTable{};
  std::array<std::array<double, kMaxFitOrder + 2>, kMaxFitOrder + 1> NormalMatrix{};
  ::polyreg::CurveSamples CurveSamples;
  float EvalX = 0;
  float EvalY = 0;
  std::string KeyText;
};

}  // namespace polyreg
