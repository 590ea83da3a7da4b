// A small JSON reader for the tests: enough to parse back what the export and bufr_dump write.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zontal::testing {

// Arrays and objects sit behind shared_ptr because Json is still incomplete where the variant
// names it; a copied Json therefore shares its containers with the source. Reading a value as the
// wrong kind throws std::bad_variant_access from std::get.
struct Json {
  using Array = std::vector<Json>;
  using Object = std::map<std::string, Json>;
  // std::nullptr_t comes first, so a default-constructed Json is null.
  std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>,
               std::shared_ptr<Object>>
      value;

  bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value); }
  double Number() const { return std::get<double>(value); }
  const std::string& Text() const { return std::get<std::string>(value); }
  const Array& Items() const { return *std::get<std::shared_ptr<Array>>(value); }
  const Object& Members() const { return *std::get<std::shared_ptr<Object>>(value); }
  bool Has(const std::string& key) const { return Members().count(key) > 0; }
  // A missing key throws std::out_of_range; ask Has first where a key may be absent.
  const Json& operator[](const std::string& key) const { return Members().at(key); }
  const Json& operator[](size_t i) const { return Items().at(i); }

  // Throws std::runtime_error on anything that is not one JSON value.
  static Json Parse(std::string_view text) {
    // One cursor runs through the helpers by reference and is left just past what they took. After
    // the value only blanks may remain: in "1 2" it stops at offset 2 and Parse throws.
    size_t pos = 0;
    Json v = ParseValue(text, pos);
    SkipBlanks(text, pos);
    if (pos != text.size()) throw std::runtime_error("JSON: text after the value");
    return v;
  }

 private:
  static void SkipBlanks(std::string_view t, size_t& pos) {
    while (pos < t.size() && (t[pos] == ' ' || t[pos] == '\n' || t[pos] == '\r' || t[pos] == '\t'))
      ++pos;
  }
  static void Expect(std::string_view t, size_t& pos, char c) {
    SkipBlanks(t, pos);
    if (pos >= t.size() || t[pos] != c) {
      throw std::runtime_error(std::string("JSON: expected ") + c + " at " + std::to_string(pos));
    }
    ++pos;
  }
  static std::string ParseString(std::string_view t, size_t& pos) {
    Expect(t, pos, '"');
    std::string s;
    // The loop stops at the closing quote or at the end of the text; the Expect after it tells the
    // two apart and throws on an unterminated string.
    while (pos < t.size() && t[pos] != '"') {
      char c = t[pos++];
      // Without the cast a UTF-8 byte of 0x80 or more would be negative where char is signed, and
      // be refused as a control character.
      if (static_cast<unsigned char>(c) < 0x20) throw std::runtime_error("JSON: control char");
      if (c != '\\') {
        s += c;
        continue;
      }
      if (pos >= t.size()) break;
      char e = t[pos++];
      switch (e) {
        case 'n':
          s += '\n';
          break;
        case 't':
          s += '\t';
          break;
        case 'r':
          s += '\r';
          break;
        case 'b':
          s += '\b';
          break;
        case 'f':
          s += '\f';
          break;
        case 'u': {
          unsigned code = std::stoul(std::string(t.substr(pos, 4)), nullptr, 16);
          pos += 4;
          if (code >= 0x80) throw std::runtime_error("JSON: \\u beyond ASCII in a test");
          s += static_cast<char>(code);
          break;
        }
        default:
          // The escaped character stands for itself, which covers the quote, the backslash and the
          // slash.
          s += e;
      }
    }
    Expect(t, pos, '"');
    return s;
  }
  static Json ParseValue(std::string_view t, size_t& pos) {
    SkipBlanks(t, pos);
    if (pos >= t.size()) throw std::runtime_error("JSON: value expected");
    const char c = t[pos];
    if (c == '"') return Json{ParseString(t, pos)};
    if (c == '{') {
      ++pos;
      auto object = std::make_shared<Object>();
      SkipBlanks(t, pos);
      // The empty object needs its own branch, as the loop below begins by demanding a key. For
      // the same reason a comma before the closing brace is refused.
      if (pos < t.size() && t[pos] == '}') {
        ++pos;
        return Json{object};
      }
      for (;;) {
        std::string key = ParseString(t, pos);
        Expect(t, pos, ':');
        // emplace keeps an existing entry and returns false, so a repeated key is an error and not
        // a silently lost value.
        if (!object->emplace(key, ParseValue(t, pos)).second) {
          throw std::runtime_error("JSON: key twice: " + key);
        }
        SkipBlanks(t, pos);
        if (pos < t.size() && t[pos] == ',') {
          ++pos;
          continue;
        }
        Expect(t, pos, '}');
        return Json{object};
      }
    }
    if (c == '[') {
      ++pos;
      auto array = std::make_shared<Array>();
      SkipBlanks(t, pos);
      if (pos < t.size() && t[pos] == ']') {
        ++pos;
        return Json{array};
      }
      for (;;) {
        array->push_back(ParseValue(t, pos));
        SkipBlanks(t, pos);
        if (pos < t.size() && t[pos] == ',') {
          ++pos;
          continue;
        }
        Expect(t, pos, ']');
        return Json{array};
      }
    }
    for (std::string_view word : {"null", "true", "false"}) {
      // substr clamps at the end of the text, so a short remainder just compares unequal.
      if (t.substr(pos, word.size()) == word) {
        pos += word.size();
        if (word == "null") return Json{nullptr};
        return Json{word == "true"};
      }
    }
    const size_t start = pos;
    // Takes the longest run of number characters: "-5.3e2," stops at the comma and gives -530.
    while (pos < t.size() &&
           std::string_view("+-0123456789.eE").find(t[pos]) != std::string_view::npos)
      ++pos;
    if (start == pos)
      throw std::runtime_error("JSON: unexpected character at " + std::to_string(pos));
    return Json{std::stod(std::string(t.substr(start, pos - start)))};
  }
};

}  // namespace zontal::testing
