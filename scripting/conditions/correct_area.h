#pragma once

namespace scripting {

// What IsAllAreaMatch asks of a group of drop slots that must all carry one label (the sorting
// mechanics' correct-area condition implements it; its Check overrides this one and the
// condition base's at once).
class ICorrectArea {
 public:
  virtual ~ICorrectArea() = default;
  virtual bool Check() = 0;
};

}  // namespace scripting
