// Compares a picture with its reference PNG in tests/golden/, pixel for pixel.
// A missing reference is written and the test fails (look at it, then commit
// it); a picture that differs is written beside it as NAME-ACTUAL.png.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/png_file.h"
#include "support/png_reader.h"

namespace polyreg::testing {

inline void ExpectMatchesReference(const Image& actual, const std::string& name) {
  const std::string reference = "tests/golden/" + name + ".png";
  const std::optional<Image> expected = ReadPng(reference);
  if (!expected) {
    ASSERT_EQ(WritePng(actual, reference), std::nullopt) << "cannot write " << reference;
    ADD_FAILURE() << "no reference " << reference << "; written from this run, check it";
    return;
  }
  if (*expected == actual) {
    return;
  }
  const std::string actualPath = "tests/golden/" + name + "-ACTUAL.png";
  WritePng(actual, actualPath);
  int differing = 0;
  if (expected->width == actual.width && expected->height == actual.height) {
    for (std::size_t i = 0; i < actual.pixels.size(); ++i) {
      differing += expected->pixels[i] == actual.pixels[i] ? 0 : 1;
    }
  }
  ADD_FAILURE() << reference << " differs (" << actual.width << "x" << actual.height << " against "
                << expected->width << "x" << expected->height << ", " << differing
                << " pixels differ); this run is in " << actualPath;
}

}  // namespace polyreg::testing
