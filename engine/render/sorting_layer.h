#pragma once

#include <string>
#include <vector>

namespace engine {

// The sorting layers, in draw order (a layer later in the list draws above an earlier one).
// "Default" (id 0) always exists; content defines the others.
struct SortingLayer {
  int id = 0;
  std::string name;
  // Position in draw order, counted from "Default" (0): layers before it are negative.
  int value = 0;

  static constexpr const char* kDefault = "Default";

  // Adds a layer at the end of the order (or before "Default" when `belowDefault`). A name that
  // exists already keeps its place and id; id < 0 takes the next free id. Returns the layer's id.
  static int Define(const std::string& name, int id = -1, bool belowDefault = false);
  // Replaces the table with the given names in draw order ("Default" added at the front when
  // missing; ids follow the order, Default keeping 0).
  static void SetLayers(const std::vector<std::string>& namesInOrder);

  // -1 for an unknown name; "" for an unknown id.
  static int NameToID(const std::string& name);
  static std::string IDToName(int id);
  static bool IsValid(int id);
  // Draw-order value of the layer with that id (0 for an unknown id, as for "Default").
  static int GetLayerValueFromID(int id);
  static int GetLayerValueFromName(const std::string& name);
  static std::vector<SortingLayer> layers();

  static void Reset();
};

}  // namespace engine
