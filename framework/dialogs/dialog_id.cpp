/*
 * Turns a dialog id into its name for readable text such as log lines.
 */
#include "framework/dialogs/dialog_id.h"

#include "engine/core/field_json.h"

namespace framework {

// The switch has no default, so a compiler that checks enum switches can point out an id added
// without a name here.
std::string ToString(DialogId id) {
  switch (id) {
    case DialogId::GenericOk:
      return "GenericOk";
    case DialogId::GenericYesNo:
      return "GenericYesNo";
    case DialogId::GenericAutoHide:
      return "GenericAutoHide";
    case DialogId::GenericSliderValue:
      return "GenericSliderValue";
    case DialogId::RequestRetry:
      return "RequestRetry";
    case DialogId::PatchNotes:
      return "PatchNotes";
    case DialogId::Rate:
      return "Rate";
    case DialogId::GenericOkNoTitle:
      return "GenericOkNoTitle";
    case DialogId::Hint:
      return "Hint";
    case DialogId::GDPR:
      return "GDPR";
    case DialogId::CCPA:
      return "CCPA";
    case DialogId::RequireInternet:
      return "RequireInternet";
    case DialogId::ComingSoon:
      return "ComingSoon";
    case DialogId::Skip:
      return "Skip";
    case DialogId::MoreTime:
      return "MoreTime";
    case DialogId::TimeOut:
      return "TimeOut";
  }
  // Content stores plain numbers, so a value outside the enum can arrive; 5, for example, gives
  // "5".
  return std::to_string(static_cast<std::int32_t>(id));
}

}  // namespace framework
