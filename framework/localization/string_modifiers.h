#pragma once

#include <string>
#include <vector>

#include "engine/core/type_info.h"
#include "engine/scene/component.h"
#include "engine/core/ref.h"

namespace framework {

// A step that reshapes a localised text before it is shown.
class BaseStringModifier : public engine::Behaviour {
 public:
  virtual std::string Processing(const std::string& str) = 0;
};

class AppendModifier : public BaseStringModifier {
 public:
  std::string Processing(const std::string& str) override { return str + _text; }
  std::string _text;
};

class PrefixModifier : public BaseStringModifier {
 public:
  std::string Processing(const std::string& str) override { return _prefix + str; }
  std::string _prefix;
};

// Upper case by the invariant culture when `_invariant` is set, else by the current culture.
class UpperCaseModifier : public BaseStringModifier {
 public:
  std::string Processing(const std::string& str) override;
  bool _invariant = false;
};

// The text lower-cased by the invariant culture, then its first character upper-cased by the current
// culture. An empty text stays empty.
class FirstCharUpperModifier : public BaseStringModifier {
 public:
  std::string Processing(const std::string& str) override;
};

// Each word capitalised (StringExtensions::ToTitleCase).
class TitleCaseModifier : public BaseStringModifier {
 public:
  std::string Processing(const std::string& str) override;
};

// The chain of modifiers a text component applies, in order; missing or destroyed entries are skipped.
struct StringProcessor {
  std::vector<engine::Ref<BaseStringModifier>> _modifiers;

  std::string Process(std::string str) const;
};

}  // namespace framework
