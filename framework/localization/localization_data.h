#pragma once

#include <string>

namespace framework {

// One row of the localisation sheet: an id and its text in each language column. The columns after
// Id are named after the languages they hold.
struct LocalizationData {
  std::string Id;
  std::string English;
  std::string Vietnamese;
  std::string French;
  std::string Spanish;
  std::string German;
  std::string Japanese;
  std::string Portuguese;
  std::string Italian;
  std::string Dutch;
  std::string Korean;
  std::string Russian;

  std::string ToString() const {
    return "Id: " + Id + ", English: " + English + ", Vietnamese: " + Vietnamese;
  }
};

}  // namespace framework
