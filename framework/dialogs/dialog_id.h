#pragma once

#include <cstdint>
#include <string>

namespace framework {

// The identifiers of the modal dialogs. A dialog is found by class and id together, so one id
// may serve several dialog classes. Content stores the numbers.
enum class DialogId : std::int32_t {
  GenericOk = 0,
  GenericYesNo = 1,
  GenericAutoHide = 2,
  GenericSliderValue = 3,
  RequestRetry = 100,
  PatchNotes = 200,
  Rate = 300,
  GenericOkNoTitle = 400,
  Hint = 500,
  GDPR = 600,
  CCPA = 700,
  RequireInternet = 800,
  ComingSoon = 999,
  Skip = 1000,
  MoreTime = 1100,
  TimeOut = 1200,
};

// The id's name ("Hint"); the number for a value without a name.
std::string ToString(DialogId id);

}  // namespace framework
