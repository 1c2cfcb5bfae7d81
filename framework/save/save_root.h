#pragma once

namespace framework {

// The one object a save file holds. Concrete roots are registered records (ENGINE_REGISTER with
// their fields), so the save-file library can store and read them.
class ISaveRoot {
 public:
  virtual ~ISaveRoot() = default;

  virtual int SaveRootVersion() const = 0;
  // Gives every member that came back empty from an old or partial file a fresh empty value.
  virtual void FixNullSaveContainers() = 0;

 protected:
  ISaveRoot() = default;
  ISaveRoot(const ISaveRoot&) = default;
  ISaveRoot(ISaveRoot&&) = default;
  ISaveRoot& operator=(const ISaveRoot&) = default;
  ISaveRoot& operator=(ISaveRoot&&) = default;
};

}  // namespace framework
