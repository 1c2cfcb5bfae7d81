/*
 * Evaluates a formula text through muParser, keeping the parser between calls. Calculate rebuilds
 * it when the public text differs from the one it was built for, then writes the two variables and
 * evaluates. The parser reads those variables by address, so parser and variables live and move
 * together.
 */
#include "framework/utilities/math/formula.h"

#include <muParser.h>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"

namespace framework {

struct Formula::Compiled {
  mu::Parser parser;
  std::string text;
  double base = 0.0;
  double tier = 0.0;
};

Formula::Formula() = default;
Formula::Formula(std::string formular) : expression(std::move(formular)) {}
// Copies the text only; the copy builds its own parser on first use.
Formula::Formula(const Formula& other) : expression(other.expression) {}
Formula& Formula::operator=(const Formula& other) {
  if (this != &other) {
    expression = other.expression;
    compiled_.reset();
  }
  return *this;
}
Formula::Formula(Formula&&) noexcept = default;
Formula& Formula::operator=(Formula&&) noexcept = default;
Formula::~Formula() = default;

float Formula::Calculate(float baseVal, int tier) const {
  try {
    if (!compiled_ || compiled_->text != expression) {
      auto compiled = std::make_unique<Compiled>();
      // The parser keeps the variables' addresses, which stay put inside the heap block.
      compiled->parser.DefineVar("base", &compiled->base);
      compiled->parser.DefineVar("tier", &compiled->tier);
      compiled->parser.SetExpr(expression);
      compiled->text = expression;
      compiled_ = std::move(compiled);
    }
    compiled_->base = baseVal;
    compiled_->tier = tier;
    // muParser parses inside Eval, so a bad text throws here, and again on each later call. With
    // "base * tier", 2.5 and 4 give 10.
    return static_cast<float>(compiled_->parser.Eval());
  } catch (const mu::Parser::exception_type& e) {
    engine::Log::Error("Formula \"" + expression + "\" cannot be calculated: " + e.GetMsg());
    return 0.0f;
  }
}

ENGINE_REGISTER(Formula).Fields(ENGINE_FIELDS(expression));

}  // namespace framework
