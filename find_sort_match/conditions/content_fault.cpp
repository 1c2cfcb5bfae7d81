/*
 * Logs the first error of a test and drops later ones, even different ones, returning false each
 * time so callers can return it directly.
 */
#include "find_sort_match/conditions/content_fault.h"

#include "engine/core/type_registry.h"
#include "engine/log/log.h"

namespace find_sort_match {

bool ContentFault::Report(const engine::Object& owner, const std::string& what) {
  if (reported_) return false;
  reported_ = true;
  engine::Log::Error(owner.GetType().name() + " on \"" + owner.name() + "\": " + what);
  return false;
}

}  // namespace find_sort_match
