#pragma once
// JSON mapper for wire records.
//
// A record is a plain struct whose members are its JSON keys. It lists its fields once, at the
// end of the struct, with QV_SERIALIZABLE (the serialisable mark) or QV_RECORD_UNMARKED:
//
//   struct MovePayload {
//     int sessionId = 0;
//     std::string symbol;
//     QV_SERIALIZABLE(MovePayload, sessionId, symbol)
//   };
//
// Supported member types: bool, integers, float, double, std::string, std::vector<T>, records
// held by value and records held as std::shared_ptr<T> (absent = nullptr).
//
// Writing gives a compact object with the keys in declaration order; an empty text is written
// as "", an empty vector as [], a null shared_ptr as the record's zero-value object.
// Reading matches keys exactly, ignores keys the record lacks and leaves a field whose key is
// missing at its zero value; a null value (for a key or an array element) reads as the zero
// value too, the same as a missing key. A record nested in another (as a field, a vector element or
// a shared_ptr) is read and written only when it carries the mark; the root of a read or write is
// mapped either way. A wrong type, a fraction or an out-of-range number for an integer, or a text
// that is not JSON (anything but white space after the value, a NUL byte included) gives a failure
// value whose error names the key path; no exception leaves the mapper, and the error never quotes
// values (a reply may carry a secret).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Hostile-input guards: a reply or broker message beyond these limits is refused unread.
inline constexpr std::size_t kJsonMaxTextBytes = 4u * 1024u * 1024u;
inline constexpr int kJsonMaxDepth = 64;

template <class T>
struct JsonResult {
  T value{};          // zero-valued when the read failed
  std::string error;  // empty on success; otherwise why, with the key path
  bool ok() const { return error.empty(); }
};

template <class T>
JsonResult<T> FromJson(std::string_view text);
template <class T>
std::string ToJson(const T& value);
// Indented form for log lines and debugging; same content as ToJson.
template <class T>
std::string ToJsonPretty(const T& value);

// The indices of the null elements of the array under `key` of the object in `text`: a record
// read with FromJson takes a null like a missing value, and a screen that must tell the two
// apart asks here. Empty when the text is unreadable or holds no such array.
std::vector<std::size_t> NullElementsOf(std::string_view text, std::string_view key);

// A REST request body: a JSON object whose members are all JSON strings, in the given order,
// separated by a comma and one blank: {"userId":"12", "amount":"10.50"}. Values are escaped
// as JSON requires (invalid UTF-8 becomes U+FFFD).
std::string JsonStringObject(
    std::initializer_list<std::pair<std::string_view, std::string_view>> members);

// ---------------------------------------------------------------------------------------------
// Implementation details below; App code uses only the names above and the two macros.

namespace json_detail {

using Json = nlohmann::ordered_json;

template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(T::kQvJsonMarked)>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Whether a member of type T takes part in mapping when it sits inside another record.
template <class T>
constexpr bool IsMappedMember() {
  if constexpr (IsRecord<T>::value) {
    return T::kQvJsonMarked;
  } else if constexpr (IsVector<T>::value) {
    return IsMappedMember<typename T::value_type>();
  } else if constexpr (IsSharedPtr<T>::value) {
    return IsMappedMember<typename T::element_type>();
  } else {
    return true;
  }
}

// One step of the key path, kept on the stack and turned into text only on failure.
struct Path {
  const Path* parent = nullptr;
  std::string_view key;
  std::size_t index = 0;
  bool isIndex = false;
};

std::string PathText(const Path* path);
// Sets `error` to "<path>: expected <what>, got <type of found>" and returns false.
bool Fail(std::string& error, const Path* path, std::string_view what, const Json& found);
// Sets `error` to "<path>: <what>" and returns false.
bool FailText(std::string& error, const Path* path, std::string_view what);
// Parses with the size and depth guards; false with `error` set when refused.
bool ParseChecked(std::string_view text, Json& out, std::string& error);
// The double whose shortest form equals the float's shortest form, so 0.1f is written as 0.1.
double FloatForJson(float value);
double DoubleForJson(double value);
std::string Dump(const Json& json, bool pretty);

template <class T>
void Write(Json& out, const T& value);

template <class T>
void WriteRecord(Json& out, const T& record) {
  out = Json::object();
  T::QvJsonFields(record, [&out](const char* key, const auto& member) {
    using M = std::remove_cvref_t<decltype(member)>;
    if constexpr (IsMappedMember<M>()) {
      Write(out[key], member);
    } else {
      (void)key;
      (void)member;
    }
  });
}

template <class T>
void Write(Json& out, const T& value) {
  // NOLINTNEXTLINE(bugprone-branch-clone): one branch per type, only one is compiled
  if constexpr (std::is_same_v<T, bool>) {
    out = value;
  } else if constexpr (std::is_integral_v<T>) {
    out = value;
  } else if constexpr (std::is_same_v<T, float>) {
    out = FloatForJson(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    out = DoubleForJson(static_cast<double>(value));
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = value;
  } else if constexpr (IsVector<T>::value) {
    out = Json::array();
    for (const auto& element : value) {
      Json item;
      Write(item, static_cast<const typename T::value_type&>(element));
      out.push_back(std::move(item));
    }
  } else if constexpr (IsSharedPtr<T>::value) {
    using E = typename T::element_type;
    static_assert(IsRecord<E>::value, "shared_ptr members must hold records");
    if (value) {
      WriteRecord(out, *value);
    } else {
      WriteRecord(out, E{});
    }
  } else if constexpr (IsRecord<T>::value) {
    WriteRecord(out, value);
  } else {
    static_assert(IsRecord<T>::value, "type not supported by the JSON mapper");
  }
}

template <class T>
bool Read(const Json& json, T& out, const Path* path, std::string& error);

template <class T>
bool ReadInteger(const Json& json, T& out, const Path* path, std::string& error) {
  if (json.is_number_unsigned()) {
    const auto v = json.get<std::uint64_t>();
    if (!std::in_range<T>(v)) return FailText(error, path, "integer out of range");
    out = static_cast<T>(v);
    return true;
  }
  if (json.is_number_integer()) {
    const auto v = json.get<std::int64_t>();
    if (!std::in_range<T>(v)) return FailText(error, path, "integer out of range");
    out = static_cast<T>(v);
    return true;
  }
  if (json.is_number_float()) {
    // A whole number written with a fraction part (3.0) is still that integer; 1.7 is not.
    const double d = json.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) {
      return FailText(error, path, "expected integer, got fractional number");
    }
    const double lowest = static_cast<double>(std::numeric_limits<T>::min());
    const double upperExclusive = std::ldexp(1.0, std::numeric_limits<T>::digits);
    if (d < lowest || d >= upperExclusive) return FailText(error, path, "integer out of range");
    out = static_cast<T>(d);
    return true;
  }
  return Fail(error, path, "integer", json);
}

template <class T>
bool ReadRecord(const Json& json, T& out, const Path* path, std::string& error) {
  if (!json.is_object()) return Fail(error, path, "object", json);
  bool ok = true;
  T::QvJsonFields(out, [&](const char* key, auto& member) {
    using M = std::remove_cvref_t<decltype(member)>;
    if constexpr (IsMappedMember<M>()) {
      if (!ok) return;
      const auto it = json.find(key);
      // A null value means the same as a missing key: the field keeps its zero value.
      if (it == json.end() || it->is_null()) return;
      const Path here{path, key, 0, false};
      ok = Read(*it, member, &here, error);
    } else {
      (void)key;
      (void)member;
    }
  });
  return ok;
}

template <class T>
bool Read(const Json& json, T& out, const Path* path, std::string& error) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!json.is_boolean()) return Fail(error, path, "boolean", json);
    out = json.get<bool>();
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return ReadInteger(json, out, path, error);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!json.is_number()) return Fail(error, path, "number", json);
    const double d = json.get<double>();
    if (!std::isfinite(d)) return FailText(error, path, "number out of range");
    if constexpr (std::is_same_v<T, float>) {
      // Texts just above the largest float (3.4028235e38 is how it is written) still round
      // to it; only values that would round to infinity are out of range.
      constexpr double kFloatMax = std::numeric_limits<float>::max();
      const double roundsToInfinity = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
      if (std::fabs(d) >= roundsToInfinity) return FailText(error, path, "number out of range");
      constexpr float kLargest = std::numeric_limits<float>::max();
      out = std::fabs(d) > kFloatMax ? (d < 0 ? -kLargest : kLargest) : static_cast<float>(d);
    } else {
      out = static_cast<T>(d);
    }
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!json.is_string()) return Fail(error, path, "string", json);
    out = json.get_ref<const std::string&>();
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!json.is_array()) return Fail(error, path, "array", json);
    T items;
    items.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
      const Path here{path, {}, i, true};
      typename T::value_type item{};
      // A null element stands for the element's zero value (an empty board cell, say).
      if (!json[i].is_null() && !Read(json[i], item, &here, error)) return false;
      items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
  } else if constexpr (IsSharedPtr<T>::value) {
    using E = typename T::element_type;
    static_assert(IsRecord<E>::value, "shared_ptr members must hold records");
    if (json.is_null()) {
      out.reset();
      return true;
    }
    auto record = std::make_shared<E>();
    if (!ReadRecord(json, *record, path, error)) return false;
    out = std::move(record);
    return true;
  } else if constexpr (IsRecord<T>::value) {
    return ReadRecord(json, out, path, error);
  } else {
    static_assert(IsRecord<T>::value, "type not supported by the JSON mapper");
    return false;
  }
}

}  // namespace json_detail

template <class T>
JsonResult<T> FromJson(std::string_view text) {
  JsonResult<T> result;
  try {
    json_detail::Json document;
    if (!json_detail::ParseChecked(text, document, result.error)) return result;
    if (!json_detail::Read(document, result.value, nullptr, result.error)) result.value = T{};
  } catch (const std::exception& e) {
    // Only allocation failures can get here; the caller still gets a plain failure value.
    result.value = T{};
    result.error = std::string("JSON read failed: ") + e.what();
  }
  return result;
}

template <class T>
std::string ToJson(const T& value) {
  json_detail::Json document;
  json_detail::Write(document, value);
  return json_detail::Dump(document, false);
}

template <class T>
std::string ToJsonPretty(const T& value) {
  json_detail::Json document;
  json_detail::Write(document, value);
  return json_detail::Dump(document, true);
}

}  // namespace engine

// ---------------------------------------------------------------------------------------------
// Field-list macros. Each member name becomes its JSON key, so a key can never drift from the
// member it belongs to.

#define QV_JSON_PARENS_ ()
#define QV_JSON_EXPAND_(...) QV_JSON_EXPAND4_(QV_JSON_EXPAND4_(QV_JSON_EXPAND4_(__VA_ARGS__)))
#define QV_JSON_EXPAND4_(...) QV_JSON_EXPAND3_(QV_JSON_EXPAND3_(QV_JSON_EXPAND3_(__VA_ARGS__)))
#define QV_JSON_EXPAND3_(...) QV_JSON_EXPAND2_(QV_JSON_EXPAND2_(QV_JSON_EXPAND2_(__VA_ARGS__)))
#define QV_JSON_EXPAND2_(...) QV_JSON_EXPAND1_(QV_JSON_EXPAND1_(QV_JSON_EXPAND1_(__VA_ARGS__)))
#define QV_JSON_EXPAND1_(...) __VA_ARGS__
#define QV_JSON_FOR_EACH_(macro, ...) \
  __VA_OPT__(QV_JSON_EXPAND_(QV_JSON_FOR_EACH_STEP_(macro, __VA_ARGS__)))
#define QV_JSON_FOR_EACH_STEP_(macro, first, ...) \
  macro(first) __VA_OPT__(QV_JSON_FOR_EACH_AGAIN_ QV_JSON_PARENS_(macro, __VA_ARGS__))
#define QV_JSON_FOR_EACH_AGAIN_() QV_JSON_FOR_EACH_STEP_
#define QV_JSON_VISIT_MEMBER_(member) qvVisit(#member, qvSelf.member);

#define QV_JSON_RECORD_(Type, marked, ...)                                            \
 public:                                                                              \
  static constexpr bool kQvJsonMarked = marked;                                       \
  template <class QvSelf, class QvVisitor>                                            \
  static void QvJsonFields(QvSelf& qvSelf, QvVisitor&& qvVisit) {                     \
    static_assert(std::is_same_v<std::remove_const_t<QvSelf>, Type>, "wrong record"); \
    (void)qvSelf;                                                                     \
    (void)qvVisit;                                                                    \
    QV_JSON_FOR_EACH_(QV_JSON_VISIT_MEMBER_, __VA_ARGS__)                             \
  }

// A record with the serialisable mark: mapped wherever it appears.
#define QV_SERIALIZABLE(Type, ...) QV_JSON_RECORD_(Type, true, __VA_ARGS__)
// A record without the mark: mapped only as the root of a read or write.
#define QV_RECORD_UNMARKED(Type, ...) QV_JSON_RECORD_(Type, false, __VA_ARGS__)
