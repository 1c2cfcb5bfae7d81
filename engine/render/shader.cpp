#include "engine/render/shader.h"

#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// Never reset between tests: ids are promised for the life of the process.
struct PropertyTable {
  std::vector<std::string> names;
  std::unordered_map<std::string, int> ids;
};

PropertyTable& Table() {
  static PropertyTable& t = *new PropertyTable;
  return t;
}

}  // namespace

int Shader::PropertyToID(const std::string& name) {
  auto& t = Table();
  if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
  const int id = static_cast<int>(t.names.size());
  t.names.push_back(name);
  t.ids.emplace(name, id);
  return id;
}

const std::string& Shader::PropertyName(int id) {
  static const std::string kNone;
  auto& t = Table();
  if (id < 0 || static_cast<size_t>(id) >= t.names.size()) return kNone;
  return t.names[static_cast<size_t>(id)];
}

}  // namespace engine
