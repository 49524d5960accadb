#pragma once
// Resource<T>: a typed handle to a resource loaded by name from content/resources (a sprite
// "Sprites/key", a template "Prefabs/Stage/Stage1", a controller asset). Components hold one as
// a serialized field; content sets it by name and loading checks that the resource exists.
// Resources are shared and read-only; the handle keeps its resource alive.

#include <memory>
#include <string>
#include <utility>

namespace platform {

template <class T>
class Resource {
 public:
  Resource() = default;
  Resource(std::string name, std::shared_ptr<const T> value)
      : m_name(std::move(name)), m_value(std::move(value)) {}

  /// The name it was loaded by ("Sprites/key"); empty when unset.
  const std::string& Name() const { return m_name; }
  const T* Get() const { return m_value.get(); }
  explicit operator bool() const { return m_value != nullptr; }
  const T* operator->() const { return m_value.get(); }
  const T& operator*() const { return *m_value; }
  const std::shared_ptr<const T>& Shared() const { return m_value; }

  bool operator==(const Resource& other) const { return m_value == other.m_value; }

 private:
  std::string m_name;
  std::shared_ptr<const T> m_value;
};

}  // namespace platform
