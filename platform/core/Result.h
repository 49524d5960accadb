#pragma once
// Result<T>: the value of an engine call that reads outside input (content, settings, files),
// or a message that says what went wrong and where. No exceptions cross module boundaries.

#include <string>
#include <utility>
#include <variant>

namespace platform {

struct Error {
  std::string message;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : m_data(std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : m_data(std::move(error)) {}  // NOLINT

  bool Ok() const { return m_data.index() == 0; }
  explicit operator bool() const { return Ok(); }

  T& Value() & { return std::get<0>(m_data); }
  const T& Value() const& { return std::get<0>(m_data); }
  T&& Value() && { return std::get<0>(std::move(m_data)); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }
  T& operator*() & { return Value(); }
  const T& operator*() const& { return Value(); }

  const std::string& Message() const { return std::get<1>(m_data).message; }
  const Error& GetError() const { return std::get<1>(m_data); }

 private:
  std::variant<T, Error> m_data;
};

/// A result that carries no value: success, or an error message.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : m_error(std::move(error.message)), m_ok(false) {}  // NOLINT

  bool Ok() const { return m_ok; }
  explicit operator bool() const { return m_ok; }
  const std::string& Message() const { return m_error; }

 private:
  std::string m_error;
  bool m_ok = true;
};

inline Error MakeError(std::string message) { return Error{std::move(message)}; }

}  // namespace platform
