#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/content/asset.h"
#include "engine/scene/game_object.h"
#include "framework/singletons/singleton.h"

namespace framework {

// Tag comparisons are exact and case-sensitive.
class ITagger {
 public:
  virtual ~ITagger() = default;
  virtual int Id() const = 0;
  virtual const std::vector<std::string>& Tags() const = 0;
  virtual void AddTag(const std::string& tag) = 0;
  virtual void AddTags(const std::vector<std::string>& tags) = 0;
  virtual void RemoveTag(const std::string& tag) = 0;
  virtual bool HasTag(const std::string& tag) const = 0;
  // True for no tags.
  virtual bool HasTags(const std::vector<std::string>& tags) const = 0;
  // False for no tags.
  virtual bool HasAnyOfTags(const std::vector<std::string>& tags) const = 0;
};

class ITaggable {
 public:
  virtual ~ITaggable() = default;
  virtual ITagger* Tagger() = 0;
};

// A tag set for any data object. `_tags` keeps the order tags were added in (content may hold
// repeats); the look-up set is built from `_tags` when first needed after content filled it.
class Tagger : public ITagger {
 public:
  Tagger() = default;
  explicit Tagger(std::vector<std::string> tags);

  int Id() const override { return 0; }
  const std::vector<std::string>& Tags() const override { return _tags; }
  void AddTag(const std::string& tag) override;
  void AddTags(const std::vector<std::string>& tags) override;
  void RemoveTag(const std::string& tag) override;
  bool HasTag(const std::string& tag) const override;
  bool HasTags(const std::vector<std::string>& tags) const override;
  bool HasAnyOfTags(const std::vector<std::string>& tags) const override;

  void OnBeforeSerialize() {}
  // Adds every entry of _tags to the look-up set.
  void OnAfterDeserialize();

  std::vector<std::string> _tags;

 private:
  std::unordered_set<std::string>& Set() const;
  mutable std::optional<std::unordered_set<std::string>> _hashTags;
};

// Puts tags on a scene object and registers it with the scene's MultiTagManager while enabled.
// Its look-up set is filled from `_tags` when created, and the editing operations keep both in
// step, as Tagger does.
class GameObjectTagger : public engine::Behaviour, public ITagger {
 public:
  std::vector<std::string> _tags;

  int Id() const override { return gameObject()->GetInstanceID(); }
  const std::vector<std::string>& Tags() const override { return _tags; }
  void AddTag(const std::string& tag) override;
  void AddTags(const std::vector<std::string>& tags) override;
  void RemoveTag(const std::string& tag) override;
  bool HasTag(const std::string& tag) const override { return _hashTags.count(tag) != 0; }
  bool HasTags(const std::vector<std::string>& tags) const override;
  bool HasAnyOfTags(const std::vector<std::string>& tags) const override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::unordered_set<std::string> _hashTags;
};

// Answers tag questions about scene objects by id.
class MultiTagManager : public SingletonMonoBehaviour<MultiTagManager> {
 public:
  void Awake() override;

  // An id already registered keeps its first tagger (an error is logged).
  void AddMultiTag(ITagger* tagger);
  void RemoveMultiTag(ITagger* tagger);
  bool HasTag(int id, const std::string& tag) const;
  bool HasTags(int id, const std::vector<std::string>& tags) const;

 private:
  std::unordered_map<int, ITagger*> _multiTagLookup;
};

class TagCategory {
 public:
  std::string _categoryName;
  std::vector<std::string> _tags;

  const std::string& CategoryName() const { return _categoryName; }
  // Each tag prefixed with the category name and "/".
  std::vector<std::string> GetTags() const;
  // Compares without the category prefix.
  bool HasTag(const std::string& tag) const;
};

class TagDatabase : public engine::Asset {
 public:
  std::vector<TagCategory> _tagCategories;
};

class TagExtension {};

}  // namespace framework
