#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace framework {

enum class SheetValueKind { Text, Bool, Signed, Unsigned, Float, Double, Enum, List };

// What the sheet reader knows of a member type of a row: how a converter makes a value of it, how the
// value is stored in a row and how it reads as text (row ids). Converted values travel as std::any
// holding exactly the member's C++ type; an empty std::any is the "null" of a cell that gave nothing.
struct SheetValueType {
  SheetValueKind kind = SheetValueKind::Text;
  std::type_index type = typeid(void);
  // Lists: the element type.
  std::type_index element = typeid(void);
  // Integers: the width in bits.
  int bits = 0;
  // Enumerations: member names and values, in declaration order.
  std::vector<std::pair<std::string, int64_t>> members;

  std::function<std::any(int64_t)> fromSigned;           // Signed, Enum
  std::function<std::any(uint64_t)> fromUnsigned;        // Unsigned
  std::function<std::any(const std::string&)> fromText;  // Float and Double (parsed at full precision)
  std::function<std::any(std::vector<std::any>&&)> fromElements;  // List: an empty element is a zero
  // Stores a value into the member; an empty value or one of another type stores the zero value, and
  // then only the latter answers false.
  std::function<bool(void* member, const std::any& value)> assign;
  // The value's text ("" for an empty value); booleans read "True" and "False".
  std::function<std::string(const std::any& value)> toText;
};

// An enumeration a sheet column may have: one with a fixed underlying type (every scoped one), so that
// each number of that type is a valid value. Without one, a number outside the declared members'
// range would make an invalid value.
template <typename E>
concept SheetEnum = std::is_enum_v<E> && requires {
  E{std::underlying_type_t<E>{}};
};

// The member types sheet rows may use. Text, bool, every integer width, float, double and lists of
// those are known from the start; enumerations are added next to their type with AddEnum, which also
// adds their lists. Any other member type gets nothing from a cell.
class SheetValueTypes {
 public:
  static const SheetValueType* Find(std::type_index type);

  template <SheetEnum E>
  static void AddEnum(std::vector<std::pair<std::string, E>> members) {
    SheetValueType t = Make<E>();
    for (auto& [name, value] : members) t.members.emplace_back(std::move(name), static_cast<int64_t>(value));
    const std::vector<std::pair<std::string, int64_t>> names = t.members;
    t.toText = [names](const std::any& v) -> std::string {
      const E* e = std::any_cast<E>(&v);
      if (e == nullptr) return "";
      for (const auto& [name, value] : names)
        if (value == static_cast<int64_t>(*e)) return name;
      return std::to_string(static_cast<int64_t>(*e));
    };
    Add(std::move(t));
    Add(MakeList<E>());
  }

  template <typename T>
  static SheetValueType Make() {
    SheetValueType t;
    t.type = typeid(T);
    if constexpr (std::is_same_v<T, std::string>) {
      t.kind = SheetValueKind::Text;
      t.toText = [](const std::any& v) {
        const std::string* s = std::any_cast<std::string>(&v);
        return s == nullptr ? std::string() : *s;
      };
    } else if constexpr (std::is_same_v<T, bool>) {
      t.kind = SheetValueKind::Bool;
      t.toText = [](const std::any& v) {
        const bool* b = std::any_cast<bool>(&v);
        return b == nullptr ? std::string() : std::string(*b ? "True" : "False");
      };
    } else if constexpr (std::is_enum_v<T>) {
      static_assert(SheetEnum<T>, "a sheet enumeration needs a fixed underlying type");
      t.kind = SheetValueKind::Enum;
      // A number past the underlying type is no value of the enumeration: the cell gives nothing.
      t.fromSigned = [](int64_t v) -> std::any {
        using U = std::underlying_type_t<T>;
        if (v < static_cast<int64_t>(std::numeric_limits<U>::min())) return {};
        if (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<U>::max()))
          return {};
        return std::any(static_cast<T>(static_cast<U>(v)));
      };
    } else if constexpr (std::is_integral_v<T>) {
      t.kind = std::is_signed_v<T> ? SheetValueKind::Signed : SheetValueKind::Unsigned;
      t.bits = static_cast<int>(sizeof(T) * 8);
      if constexpr (std::is_signed_v<T>)
        t.fromSigned = [](int64_t v) { return std::any(static_cast<T>(v)); };
      else
        t.fromUnsigned = [](uint64_t v) { return std::any(static_cast<T>(v)); };
      t.toText = [](const std::any& v) {
        const T* i = std::any_cast<T>(&v);
        return i == nullptr ? std::string() : std::to_string(*i);
      };
    } else if constexpr (std::is_floating_point_v<T>) {
      t.kind = std::is_same_v<T, float> ? SheetValueKind::Float : SheetValueKind::Double;
      t.fromText = [](const std::string& canonical) -> std::any {
        T v{};
        if (!ParseCanonical(canonical, v)) return {};
        return std::any(v);
      };
      t.toText = [](const std::any& v) {
        const T* f = std::any_cast<T>(&v);
        return f == nullptr ? std::string() : FloatText(static_cast<double>(*f), std::is_same_v<T, float>);
      };
    } else {
      static_assert(sizeof(T) == 0, "not a sheet cell type");
    }
    t.assign = [](void* member, const std::any& value) {
      T& m = *static_cast<T*>(member);
      if (const T* v = std::any_cast<T>(&value)) {
        m = *v;
        return true;
      }
      m = T{};
      return !value.has_value();
    };
    return t;
  }

  template <typename E>
  static SheetValueType MakeList() {
    SheetValueType t;
    t.kind = SheetValueKind::List;
    t.type = typeid(std::vector<E>);
    t.element = typeid(E);
    t.fromElements = [](std::vector<std::any>&& items) {
      std::vector<E> out;
      out.reserve(items.size());
      for (const std::any& item : items) {
        const E* e = std::any_cast<E>(&item);
        out.push_back(e == nullptr ? E{} : *e);
      }
      return std::any(std::move(out));
    };
    t.assign = [](void* member, const std::any& value) {
      auto& m = *static_cast<std::vector<E>*>(member);
      if (const auto* v = std::any_cast<std::vector<E>>(&value)) {
        m = *v;
        return true;
      }
      m.clear();
      return !value.has_value();
    };
    t.toText = [](const std::any& value) {
      const auto* v = std::any_cast<std::vector<E>>(&value);
      if (v == nullptr) return std::string();
      const SheetValueType* element = Find(typeid(E));
      std::string out;
      for (size_t i = 0; i < v->size(); ++i) {
        if (i > 0) out += ",";
        if (element != nullptr && element->toText) out += element->toText(std::any(E((*v)[i])));
      }
      return out;
    };
    return t;
  }

  static void Add(SheetValueType type);

 private:
  static std::string FloatText(double value, bool single);
  // "[-]digits[.digits][e[+-]digits]", "inf", "-inf" or "nan"; a magnitude past the type's range
  // reads as an infinity, one below it as zero.
  static bool ParseCanonical(const std::string& text, float& out);
  static bool ParseCanonical(const std::string& text, double& out);
};

}  // namespace framework
