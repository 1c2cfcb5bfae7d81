/*
 * Splits keyword keys into category and name, and supplies the keyword catalogue on demand. A
 * loader has to be set before the catalogue can be read; the first successful load is then shared
 * by later calls. The registrations at the end run during static initialisation and make the
 * types' fields known to the type registry.
 */
#include "framework/utilities/keywords/keyword.h"

#include <string_view>

#include "engine/core/field_json.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "framework/utilities/collections/list_extension.h"

namespace framework {

namespace {

struct KeywordsState {
  Keywords::Loader loader;
  std::shared_ptr<const KeywordsConfig> config;
};

KeywordsState& State() {
  static KeywordsState state;
  return state;
}

// Gives at least one piece, even for an empty text, and keeps empty ones: "a//b" gives "a", "" and
// "b". The pieces are views into the text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const size_t at = text.find(separator);
    pieces.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

}  // namespace

// Everything before the last slash: "a/b/c" gives "a/b", and a key without a slash gives an empty
// category.
std::string Keyword::category() const {
  const size_t slash = _key.rfind('/');
  return slash == std::string::npos ? std::string() : _key.substr(0, slash);
}

std::string Keyword::ToString() const { return std::string(IListExtension::Last(Split(_key, '/'))); }

std::shared_ptr<const KeywordsConfig> Keywords::Config() {
  KeywordsState& state = State();
  if (state.config) return state.config;
  // Only a successful load is remembered, so after a failure the next call tries the loader again
  // and logs again if it still fails.
  if (state.loader) state.config = state.loader(kConfigPath);
  if (!state.config)
    engine::Log::Error(std::string("Keywords: the catalogue ") + kConfigPath + " is not available");
  return state.config;
}

void Keywords::SetLoader(Loader loader) {
  State().loader = std::move(loader);
  // Dropping the cached catalogue makes the next request use the new loader. Callers that still
  // hold the old one keep it alive through their shared pointer.
  State().config.reset();
}

void RegisterKeywordFields() { engine::TypeRegistry::Register<Keyword>().Fields(ENGINE_FIELDS(_key)); }

namespace {
[[maybe_unused]] const bool keywordRegistered = (RegisterKeywordFields(), true);
}

ENGINE_REGISTER(KeywordCategory).Fields(ENGINE_FIELDS(name, expanded, keywords));
// Catalogues are read from content, which needs the list form of their categories.
ENGINE_REGISTER(KeywordsConfig).Fields(ENGINE_FIELDS(keyWordCategories));

}  // namespace framework
