// Small XML reader for the game's data files (the language files first of
// all). Loading never throws: a bad document comes back with `ok() == false`
// and an error that names the source, the line and column, and the reason.
// Element handles are views into their document and die with it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
class xml_document;
}  // namespace pugi

namespace rf::text {

struct XmlError {
  std::string source;           // file path, or the name given to `parse`
  int line = 0;                 // 1-based; 0 when no position applies (unreadable file)
  int column = 0;               // 1-based, counted in bytes
  std::ptrdiff_t offset = -1;   // byte offset into the document, -1 when none
  std::string reason;

  /// "source:line:column: reason" (position left out when there is none).
  std::string describe() const;
};

class XmlElement {
 public:
  XmlElement() = default;

  /// False for the handle returned when an element is not found.
  bool valid() const { return node_ != nullptr; }
  explicit operator bool() const { return valid(); }

  /// Element name; empty for an invalid handle.
  std::string_view name() const;
  bool has_attribute(std::string_view name) const;
  /// Attribute value (entities decoded), or `fallback` when it is missing.
  std::string_view attribute(std::string_view name, std::string_view fallback = {}) const;
  /// Attribute as a decimal integer; nullopt when missing or not a whole integer.
  std::optional<long long> attribute_int(std::string_view name) const;
  /// The element's own text and CDATA children joined, in document order.
  std::string text() const;
  /// First child element with this name; invalid when there is none.
  XmlElement child(std::string_view name) const;
  /// All child elements in document order.
  std::vector<XmlElement> children() const;
  /// Child elements with this name in document order.
  std::vector<XmlElement> children(std::string_view name) const;
  /// Byte offset of the element in its document, -1 for an invalid handle.
  std::ptrdiff_t offset() const;

 private:
  friend class XmlDocument;
  explicit XmlElement(pugi::xml_node_struct* node) : node_(node) {}
  pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  /// Reads and parses a file; a failure is logged as a content problem.
  static XmlDocument load_file(const std::filesystem::path& path);
  /// Parses text held in memory; `source_name` stands in for a file name in errors.
  static XmlDocument parse(std::string_view text, std::string_view source_name = "<string>");

  bool ok() const { return ok_; }
  /// The failure; empty reason when `ok()`.
  const XmlError& error() const { return error_; }
  /// The document (root) element; invalid when not `ok()`.
  XmlElement root() const;
  const std::string& source() const { return source_; }
  /// "source:line" of an element of this document, for data problem reports.
  std::string where(const XmlElement& element) const;

 private:
  static XmlDocument parse_buffer(std::string buffer, std::string source);
  void locate(std::ptrdiff_t offset, int& line, int& column) const;

  std::unique_ptr<pugi::xml_document> doc_;
  std::string buffer_;  // original bytes, kept to turn offsets into lines
  mutable std::vector<std::size_t> line_starts_;  // byte offset of each line, filled on first use
  std::string source_;
  XmlError error_;
  bool ok_ = false;
  bool offsets_are_bytes_ = true;
};

}  // namespace rf::text
