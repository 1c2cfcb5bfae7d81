#pragma once

namespace framework {

// Copies one part of a loaded root into the live game state. firstLoad is true when no file
// existed and the root is a fresh one.
template <typename T, typename TK>
class ILoadStrategy {
 public:
  virtual ~ILoadStrategy() = default;
  virtual void Load(int version, T& saveRoot, TK& context, bool firstLoad) = 0;
};

// Copies one part of the live game state into a root about to be written.
template <typename T, typename K>
class ISaveStrategy {
 public:
  virtual ~ISaveStrategy() = default;
  virtual void Save(int version, T& saveRoot, K& context) = 0;
};

}  // namespace framework
