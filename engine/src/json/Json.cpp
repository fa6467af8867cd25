#include "engine/Json.h"

#include <charconv>
#include <system_error>

namespace engine {
namespace json_detail {
namespace {

// First pass over a text: finds syntax errors and refuses nesting deeper than the limit before
// any document is built. Keeps no values.
class GuardPass final : public nlohmann::json_sax<Json> {
 public:
  bool tooDeep = false;
  bool syntaxError = false;
  std::size_t position = 0;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return Leave(); }
  bool start_array(std::size_t) override { return Enter(); }
  bool end_array() override { return Leave(); }
  bool parse_error(std::size_t pos, const std::string&, const Json::exception&) override {
    // The parser's own message quotes the offending token; a reply may carry a secret, so only
    // the byte position is kept.
    syntaxError = true;
    position = pos;
    return false;
  }

 private:
  int depth_ = 0;

  bool Enter() {
    if (++depth_ > kJsonMaxDepth) {
      tooDeep = true;
      return false;
    }
    return true;
  }
  bool Leave() {
    --depth_;
    return true;
  }
};

}  // namespace

std::string PathText(const Path* path) {
  std::vector<const Path*> steps;
  for (const Path* p = path; p != nullptr; p = p->parent) steps.push_back(p);
  std::string text;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    const Path& step = **it;
    if (step.isIndex) {
      text += '[';
      text += std::to_string(step.index);
      text += ']';
    } else {
      if (!text.empty()) text += '.';
      text += step.key;
    }
  }
  return text;
}

bool FailText(std::string& error, const Path* path, std::string_view what) {
  std::string where = PathText(path);
  error = where.empty() ? std::string(what) : where + ": " + std::string(what);
  return false;
}

bool Fail(std::string& error, const Path* path, std::string_view what, const Json& found) {
  std::string text = "expected ";
  text += what;
  text += ", got ";
  text += found.type_name();
  return FailText(error, path, text);
}

bool ParseChecked(std::string_view text, Json& out, std::string& error) {
  if (text.size() > kJsonMaxTextBytes) {
    error = "text too large: " + std::to_string(text.size()) + " bytes (limit " +
            std::to_string(kJsonMaxTextBytes) + ")";
    return false;
  }
  // The parser takes a NUL byte for the end of the text and would not look at what follows it;
  // no JSON text holds one (inside a string it must be escaped), so it makes the text unreadable.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    error = "not JSON: NUL byte at byte " + std::to_string(nul);
    return false;
  }
  GuardPass guard;
  const bool wellFormed = Json::sax_parse(text.begin(), text.end(), &guard);
  if (guard.tooDeep) {
    error = "nesting deeper than " + std::to_string(kJsonMaxDepth) + " levels";
    return false;
  }
  if (!wellFormed || guard.syntaxError) {
    error = "not JSON: syntax error at byte " + std::to_string(guard.position);
    return false;
  }
  out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (out.is_discarded()) {
    error = "not JSON";
    return false;
  }
  return true;
}

double FloatForJson(float value) {
  // JSON has no NaN or infinity; a zero keeps the written text readable by every reader.
  if (!std::isfinite(value)) return 0.0;
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double widened = static_cast<double>(value);
  if (written.ec == std::errc()) {
    // from_chars, unlike strtod, ignores the locale's decimal separator.
    std::from_chars(buffer, written.ptr, widened);
  }
  return widened;
}

double DoubleForJson(double value) {
  return std::isfinite(value) ? value : 0.0;
}

std::string Dump(const Json& json, bool pretty) {
  // Texts that are not valid UTF-8 (typed text, a server's name) are written with U+FFFD
  // instead of making the writer throw.
  return json.dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace json_detail

std::string JsonStringObject(
    std::initializer_list<std::pair<std::string_view, std::string_view>> members) {
  std::string body = "{";
  bool first = true;
  for (const auto& [key, value] : members) {
    if (!first) body += ", ";
    first = false;
    body += json_detail::Dump(json_detail::Json(std::string(key)), false);
    body += ':';
    body += json_detail::Dump(json_detail::Json(std::string(value)), false);
  }
  body += '}';
  return body;
}

std::vector<std::size_t> NullElementsOf(std::string_view text, std::string_view key) {
  std::vector<std::size_t> nulls;
  json_detail::Json json;
  std::string error;
  if (!json_detail::ParseChecked(text, json, error) || !json.is_object()) return nulls;
  auto array = json.find(key);
  if (array == json.end() || !array->is_array()) return nulls;
  for (std::size_t i = 0; i < array->size(); ++i)
    if ((*array)[i].is_null()) nulls.push_back(i);
  return nulls;
}

}  // namespace engine
