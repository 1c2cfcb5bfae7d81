/*
 * Keeps the sorting layers in one ordered vector, where the index is the draw position and the id
 * is only a label. The values handed out are indexes less that of id 0, so they shift when a layer
 * goes in before it, while ids stay put. Lookups scan that shared table, and the services reset
 * cuts it back to the default layer.
 */
#include "engine/render/sorting_layer.h"

#include <algorithm>

#include "engine/runtime/runtime.h"

namespace engine {
namespace {

struct Entry {
  int id;
  std::string name;
};

std::vector<Entry>& Order() {
  static std::vector<Entry> order{{0, SortingLayer::kDefault}};
  return order;
}

const bool kRegistered = [] {
  Runtime::AddReset(ResetStage::Services, [] { SortingLayer::Reset(); });
  return true;
}();

int DefaultIndex() {
  auto& o = Order();
  for (size_t i = 0; i < o.size(); ++i)
    if (o[i].id == 0) return static_cast<int>(i);
  return 0;
}

const Entry* FindById(int id) {
  for (auto& e : Order())
    if (e.id == id) return &e;
  return nullptr;
}

}  // namespace

int SortingLayer::Define(const std::string& name, int id, bool belowDefault) {
  (void)kRegistered;
  auto& o = Order();
  for (auto& e : o)
    if (e.name == name) return e.id;
  // A negative or taken id is replaced by one above the highest in use: with ids 0, 1 and 5,
  // asking for 5 gives 6.
  if (id < 0 || FindById(id)) {
    id = 1;
    for (auto& e : o) id = std::max(id, e.id + 1);
  }
  // The new layer lands directly beneath the default, at value -1, and pushes layers already below
  // it one further down.
  if (belowDefault)
    o.insert(o.begin() + DefaultIndex(), Entry{id, name});
  else
    o.push_back(Entry{id, name});
  return id;
}

void SortingLayer::SetLayers(const std::vector<std::string>& namesInOrder) {
  auto& o = Order();
  o.clear();
  bool hasDefault = std::find(namesInOrder.begin(), namesInOrder.end(), kDefault) != namesInOrder.end();
  if (!hasDefault) o.push_back({0, kDefault});
  int next = 1;
  for (auto& n : namesInOrder) {
    if (std::any_of(o.begin(), o.end(), [&](const Entry& e) { return e.name == n; })) continue;
    // Skipped duplicates use up no id: A, Default, A, B gets the ids 1, 0 and 2.
    o.push_back({n == kDefault ? 0 : next++, n});
  }
}

int SortingLayer::NameToID(const std::string& name) {
  for (auto& e : Order())
    if (e.name == name) return e.id;
  return -1;
}

std::string SortingLayer::IDToName(int id) {
  const Entry* e = FindById(id);
  return e ? e->name : std::string();
}

bool SortingLayer::IsValid(int id) { return FindById(id) != nullptr; }

int SortingLayer::GetLayerValueFromID(int id) {
  auto& o = Order();
  int def = DefaultIndex();
  for (size_t i = 0; i < o.size(); ++i)
    if (o[i].id == id) return static_cast<int>(i) - def;
  return 0;
}

int SortingLayer::GetLayerValueFromName(const std::string& name) {
  int id = NameToID(name);
  return id < 0 ? 0 : GetLayerValueFromID(id);
}

std::vector<SortingLayer> SortingLayer::layers() {
  std::vector<SortingLayer> out;
  int def = DefaultIndex();
  auto& o = Order();
  for (size_t i = 0; i < o.size(); ++i) out.push_back({o[i].id, o[i].name, static_cast<int>(i) - def});
  return out;
}

void SortingLayer::Reset() { Order() = {{0, kDefault}}; }

}  // namespace engine
