#pragma once

#include <memory>
#include <string>

namespace framework {

// A formula text set in content, evaluated with a base value and a tier, which the text names "base"
// and "tier" (for example "base * 1.5 ^ (tier - 1)"). The usual operators and functions of the
// expression parser are available (+ - * / ^, sin, sqrt, min, max, rint, ...).
class Formula {
 public:
  Formula();
  explicit Formula(std::string formular);
  Formula(const Formula& other);
  Formula& operator=(const Formula& other);
  Formula(Formula&&) noexcept;
  Formula& operator=(Formula&&) noexcept;
  ~Formula();

  // A formula that does not parse or evaluate logs an error naming the text and gives 0.
  float Calculate(float baseVal, int tier) const;

  std::string expression;

 private:
  struct Compiled;
  // Parsed on first use and again whenever the text changed.
  mutable std::unique_ptr<Compiled> compiled_;
};

}  // namespace framework
