/*
 * Keeps string tags on data objects and scene objects, and answers tag questions about scene
 * objects by id. Both taggers pair an ordered list, which is the registered field, with a hash set
 * that answers the queries; edits go through the set first, and its result decides whether the
 * list changes. A GameObjectTagger enters itself in the MultiTagManager on enable and leaves on
 * disable, so the manager's queries reach just the taggers currently registered.
 */
#include "framework/taggers/tagger.h"

#include <algorithm>

#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"

namespace framework {

ENGINE_REGISTER(Tagger).Fields(ENGINE_FIELDS(_tags));
ENGINE_REGISTER(GameObjectTagger).Base<engine::Behaviour>().Fields(ENGINE_FIELDS(_tags));
// Registered without fields: the look-up holds raw pointers that taggers add at run time.
ENGINE_REGISTER(MultiTagManager).Base<engine::Behaviour>();
ENGINE_REGISTER(TagCategory).Fields(ENGINE_FIELDS(_categoryName, _tags));
ENGINE_REGISTER(TagDatabase).Base<engine::Asset>().Fields(ENGINE_FIELDS(_tagCategories));

namespace {

bool HasAll(const std::unordered_set<std::string>& set, const std::vector<std::string>& tags) {
  return std::all_of(tags.begin(), tags.end(), [&](const std::string& t) { return set.count(t) != 0; });
}

bool HasAny(const std::unordered_set<std::string>& set, const std::vector<std::string>& tags) {
  return std::any_of(tags.begin(), tags.end(), [&](const std::string& t) { return set.count(t) != 0; });
}

}  // namespace

Tagger::Tagger(std::vector<std::string> tags) : _tags(std::move(tags)) { Set(); }

// Const because the queries call it, yet the first call may build the mutable set, so even a query
// can write.
std::unordered_set<std::string>& Tagger::Set() const {
  // Content writes _tags straight into a default-made tagger; the set follows on first use.
  if (!_hashTags) _hashTags.emplace(_tags.begin(), _tags.end());
  return *_hashTags;
}

// Set() reads _tags only while no set exists; the insert brings an already built set up to date,
// and nothing is dropped from it.
void Tagger::OnAfterDeserialize() {
  auto& set = Set();
  set.insert(_tags.begin(), _tags.end());
}

// Adding "a" twice leaves one "a" in the list, since the second insert reports false.
void Tagger::AddTag(const std::string& tag) {
  if (Set().insert(tag).second) _tags.push_back(tag);
}

void Tagger::AddTags(const std::vector<std::string>& tags) {
  for (const std::string& tag : tags) AddTag(tag);
}

void Tagger::RemoveTag(const std::string& tag) {
  if (Set().erase(tag) == 0) return;
  auto it = std::find(_tags.begin(), _tags.end(), tag);
  if (it != _tags.end()) _tags.erase(it);
}

bool Tagger::HasTag(const std::string& tag) const { return Set().count(tag) != 0; }
bool Tagger::HasTags(const std::vector<std::string>& tags) const { return HasAll(Set(), tags); }
bool Tagger::HasAnyOfTags(const std::vector<std::string>& tags) const { return HasAny(Set(), tags); }

void GameObjectTagger::Awake() { _hashTags.insert(_tags.begin(), _tags.end()); }

void GameObjectTagger::AddTag(const std::string& tag) {
  if (_hashTags.insert(tag).second) _tags.push_back(tag);
}

void GameObjectTagger::AddTags(const std::vector<std::string>& tags) {
  for (const std::string& tag : tags) AddTag(tag);
}

void GameObjectTagger::RemoveTag(const std::string& tag) {
  if (_hashTags.erase(tag) == 0) return;
  auto it = std::find(_tags.begin(), _tags.end(), tag);
  if (it != _tags.end()) _tags.erase(it);
}

bool GameObjectTagger::HasTags(const std::vector<std::string>& tags) const { return HasAll(_hashTags, tags); }
bool GameObjectTagger::HasAnyOfTags(const std::vector<std::string>& tags) const {
  return HasAny(_hashTags, tags);
}

// Registration uses the object's instance id as key, so the manager must exist by now; without one
// the tagger logs an error and stays unregistered.
void GameObjectTagger::OnEnable() {
  MultiTagManager* manager = MultiTagManager::Instance();
  if (manager == nullptr) {
    engine::Log::Error("No MultiTagManager in the scene to register the tags of " + gameObject()->name());
    return;
  }
  manager->AddMultiTag(this);
}

// A missing manager is passed over silently here, unlike in OnEnable.
void GameObjectTagger::OnDisable() {
  if (MultiTagManager* manager = MultiTagManager::DoesInstanceExist()) manager->RemoveMultiTag(this);
}

void MultiTagManager::Awake() {
  SingletonMonoBehaviour<MultiTagManager>::Awake();
  _multiTagLookup.clear();
}

// The pointer is stored, not owned; emplace leaves an existing entry untouched.
void MultiTagManager::AddMultiTag(ITagger* tagger) {
  if (tagger == nullptr) return;
  if (!_multiTagLookup.emplace(tagger->Id(), tagger).second)
    engine::Log::Error("MultiTagManager already holds a tagger with id " + std::to_string(tagger->Id()));
}

void MultiTagManager::RemoveMultiTag(ITagger* tagger) {
  if (tagger == nullptr) return;
  auto it = _multiTagLookup.find(tagger->Id());
  // Only its own entry: a second tagger of the same object was refused and owns nothing here.
  if (it != _multiTagLookup.end() && it->second == tagger) _multiTagLookup.erase(it);
}

bool MultiTagManager::HasTag(int id, const std::string& tag) const {
  auto it = _multiTagLookup.find(id);
  return it != _multiTagLookup.end() && it->second->HasTag(tag);
}

// An unknown id gives false even for an empty tag list, where a registered tagger would answer
// true.
bool MultiTagManager::HasTags(int id, const std::vector<std::string>& tags) const {
  auto it = _multiTagLookup.find(id);
  return it != _multiTagLookup.end() && it->second->HasTags(tags);
}

// Category "Enemy" with tag "Boss" yields "Enemy/Boss"; HasTag accepts "Boss" but not that joined
// form.
std::vector<std::string> TagCategory::GetTags() const {
  std::vector<std::string> out;
  out.reserve(_tags.size());
  for (const std::string& tag : _tags) out.push_back(_categoryName + "/" + tag);
  return out;
}

bool TagCategory::HasTag(const std::string& tag) const {
  return std::find(_tags.begin(), _tags.end(), tag) != _tags.end();
}

}  // namespace framework
