/*
 * Rejects interface touches first, then applies the finger index unless multi-touch is allowed.
 */
#include "mechanics/gesture/gesture_support.h"

namespace mechanics {

bool CountsAsTap(const engine::Finger& finger, bool supportMultiTouch) {
  if (finger.isOverInterface) return false;
  return supportMultiTouch || finger.index <= 0;
}

}  // namespace mechanics
