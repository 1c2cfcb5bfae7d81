#pragma once

#include "engine/core/type_info.h"

namespace framework {

// Loads the scene whose scene type (its controller class) is T.
class ISceneLoader {
 public:
  virtual ~ISceneLoader() = default;
  virtual void LoadSceneTypeAsync(const engine::TypeInfo* type) = 0;
  template <typename T>
  void LoadSceneAsync() {
    LoadSceneTypeAsync(&engine::TypeOf<T>());
  }
};

}  // namespace framework
