#pragma once
// Names for the rows of parameterised tests, made from each row's readable
// name: letters and digits stay, everything else becomes '_'.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace halfblock::testing_support {

inline std::string testNameOf(std::string_view name) {
  std::string out;
  for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out;
}

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return testNameOf(info.param.name);
}

}  // namespace halfblock::testing_support
