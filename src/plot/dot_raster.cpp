#include "plot/dot_raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace polyreg {

DotRaster::DotRaster(int width, int height, double radius, double alpha, double barAlpha)
    : width_(width),
      height_(height),
      reach_(static_cast<int>(std::ceil(radius))),
      logBarClear_(std::log1p(-std::round(255 * barAlpha) / 255)) {
  // The coverage of the mask's pixels from 4 x 4 samples each, in steps of
  // 1/255 as an 8-bit picture holds one dot.
  const int side = 2 * reach_ + 1;
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      int inside = 0;
      for (int sample = 0; sample < 16; ++sample) {
        const double dx = column - reach_ + (sample % 4 - 1.5) / 4;
        const double dy = row - reach_ + (sample / 4 - 1.5) / 4;
        inside += dx * dx + dy * dy <= radius * radius ? 1 : 0;
      }
      const double coverage = std::round(255 * alpha * inside / 16) / 255;
      logClear_.push_back(std::log1p(-coverage));
    }
  }
  counts_.assign(static_cast<std::size_t>(width_ + side) * static_cast<std::size_t>(height_ + side),
                 0);
}

void DotRaster::Add(double x, double y) {
  const double reach = reach_;
  if (!(x > -reach && x < width_ + reach && y > -reach && y < height_ + reach)) {
    return;
  }
  const auto column = static_cast<std::size_t>(std::lround(x) + reach_);
  const auto row = static_cast<std::size_t>(std::lround(y) + reach_);
  std::uint32_t& count = counts_[row * static_cast<std::size_t>(width_ + 2 * reach_ + 1) + column];
  if (count != std::numeric_limits<std::uint32_t>::max()) {
    ++count;
  }
}

void DotRaster::AddBar(double x, double y0, double y1) {
  const long column = std::lround(x);
  const double top = std::max(0.0, std::min(y0, y1));
  const double bottom = std::min(height_ - 1.0, std::max(y0, y1));
  if (!(column >= 0 && column < width_ && top <= bottom)) {
    return;  // beyond the picture, or NaN
  }
  if (barStarts_.empty()) {
    barStarts_.assign(static_cast<std::size_t>(height_ + 1) * static_cast<std::size_t>(width_), 0);
  }
  const auto at = [this, column](long row) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(column);
  };
  ++barStarts_[at(std::lround(top))];
  --barStarts_[at(std::lround(bottom) + 1)];
}

void DotRaster::Paint(unsigned char* data, int stride, DotColour colour) const {
  const int side = 2 * reach_ + 1;
  const auto gridWidth = static_cast<std::size_t>(width_ + side);
  std::vector<double> logClear(static_cast<std::size_t>(width_));
  std::vector<std::int32_t> bars(static_cast<std::size_t>(width_), 0);  // over this row
  for (int y = 0; y < height_; ++y) {
    std::fill(logClear.begin(), logClear.end(), 0.0);
    if (!barStarts_.empty()) {
      for (std::size_t x = 0; x < bars.size(); ++x) {
        bars[x] += barStarts_[static_cast<std::size_t>(y) * bars.size() + x];
        logClear[x] = bars[x] * logBarClear_;
      }
    }
    // The dots whose masks reach row y: centres from y - reach to y + reach,
    // at grid rows (centre + reach).
    for (int maskRow = 0; maskRow < side; ++maskRow) {
      const std::size_t gridRow = static_cast<std::size_t>(y + side - 1 - maskRow);
      const std::uint32_t* counts = &counts_[gridRow * gridWidth];
      const double* mask = &logClear_[static_cast<std::size_t>(maskRow * side)];
      for (std::size_t gridColumn = 0; gridColumn < gridWidth; ++gridColumn) {
        if (counts[gridColumn] == 0) {
          continue;
        }
        const double n = counts[gridColumn];
        // Centre x = gridColumn - reach; mask column c covers x + c - reach.
        for (int c = 0; c < side; ++c) {
          const int x = static_cast<int>(gridColumn) + c - 2 * reach_;
          if (x >= 0 && x < width_) {
            logClear[static_cast<std::size_t>(x)] += n * mask[c];
          }
        }
      }
    }
    auto* pixels = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width_; ++x) {
      const double covered = -std::expm1(logClear[static_cast<std::size_t>(x)]);
      const auto channel = [covered](std::uint8_t value) {
        return static_cast<std::uint32_t>(std::lround(value * covered));
      };
      pixels[x] = channel(255) << 24 | channel(colour.red) << 16 | channel(colour.green) << 8 |
                  channel(colour.blue);
    }
  }
}

}  // namespace polyreg
