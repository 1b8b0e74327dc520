// XML reader over pugixml (see xml_reader.h).
#include "platform/text/xml_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace rf::text {
namespace {

// Elements hold a raw pugi::xml_node_struct pointer, and this wraps it again for each call. The
// wrapper owns nothing, so it is cheap to make, but the pointer is good only while the document
// that owns the tree lives.
pugi::xml_node as_node(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

bool name_is(const pugi::xml_node& n, std::string_view name) { return std::string_view(n.name()) == name; }

// A null node or an absent name gives a null attribute, which tests false. When a name is repeated
// on one element, the first in document order wins.
pugi::xml_attribute find_attribute(pugi::xml_node_struct* n, std::string_view name) {
  if (n == nullptr) return {};
  for (pugi::xml_attribute a : as_node(n).attributes()) {
    if (std::string_view(a.name()) == name) return a;
  }
  return {};
}

}  // namespace

std::string XmlError::describe() const {
  std::string out = source;
  if (line > 0) {
    out += ':' + std::to_string(line) + ':' + std::to_string(column);
  } else if (offset >= 0) {
    out += " at byte " + std::to_string(offset);
  }
  out += ": ";
  out += reason;
  return out;
}

std::string_view XmlElement::name() const { return node_ ? std::string_view(as_node(node_).name()) : std::string_view{}; }

bool XmlElement::has_attribute(std::string_view name) const { return static_cast<bool>(find_attribute(node_, name)); }

std::string_view XmlElement::attribute(std::string_view name, std::string_view fallback) const {
  const pugi::xml_attribute a = find_attribute(node_, name);
  // The fallback stands in only for an absent attribute; one written as name="" yields an empty
  // view.
  return a ? std::string_view(a.value()) : fallback;
}

std::optional<long long> XmlElement::attribute_int(std::string_view name) const {
  const pugi::xml_attribute a = find_attribute(node_, name);
  if (!a) return std::nullopt;
  std::string_view v = a.value();
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n' || v.front() == '\r')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n' || v.back() == '\r')) v.remove_suffix(1);
  // std::from_chars takes a minus sign but no plus, so a leading plus is dropped first.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  long long out = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // The whole trimmed value must be a number: " 42 " gives 42, while "12px" stops early at 'p' and
  // gives nullopt, as does a value too large for long long.
  if (ec != std::errc{} || end != v.data() + v.size() || v.empty()) return std::nullopt;
  return out;
}

// Joins only the direct text and CDATA children, so <a>x<b>y</b>z</a> gives "xz" for a.
std::string XmlElement::text() const {
  std::string out;
  if (node_ == nullptr) return out;
  for (pugi::xml_node c : as_node(node_).children()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
  }
  return out;
}

XmlElement XmlElement::child(std::string_view name) const {
  if (node_ == nullptr) return {};
  for (pugi::xml_node c : as_node(node_).children()) {
    if (c.type() == pugi::node_element && name_is(c, name)) return XmlElement(c.internal_object());
  }
  return {};
}

std::vector<XmlElement> XmlElement::children() const {
  std::vector<XmlElement> out;
  if (node_ == nullptr) return out;
  for (pugi::xml_node c : as_node(node_).children()) {
    if (c.type() == pugi::node_element) out.push_back(XmlElement(c.internal_object()));
  }
  return out;
}

std::vector<XmlElement> XmlElement::children(std::string_view name) const {
  std::vector<XmlElement> out;
  if (node_ == nullptr) return out;
  for (pugi::xml_node c : as_node(node_).children()) {
    if (c.type() == pugi::node_element && name_is(c, name)) out.push_back(XmlElement(c.internal_object()));
  }
  return out;
}

// The -1 for an empty element is what makes locate report no position.
std::ptrdiff_t XmlElement::offset() const { return node_ ? as_node(node_).offset_debug() : -1; }

// Defaulted here, where pugixml is included, because destroying the owned pugi::xml_document needs
// its full definition.
XmlDocument::XmlDocument() = default;
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

XmlDocument XmlDocument::load_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    XmlDocument d;
    d.source_ = path.string();
    d.error_ = {d.source_, 0, 0, -1, "cannot open file"};
    log::problem("xml: " + d.error_.describe());
    return d;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) {
    XmlDocument d;
    d.source_ = path.string();
    d.error_ = {d.source_, 0, 0, -1, "cannot read file"};
    log::problem("xml: " + d.error_.describe());
    return d;
  }
  return parse_buffer(std::move(bytes).str(), path.string());
}

XmlDocument XmlDocument::parse(std::string_view text, std::string_view source_name) {
  return parse_buffer(std::string(text), std::string(source_name));
}

XmlDocument XmlDocument::parse_buffer(std::string buffer, std::string source) {
  XmlDocument d;
  // load_buffer parses a private copy, so this text stays as it was read and locate can count line
  // breaks in it.
  d.buffer_ = std::move(buffer);
  d.source_ = std::move(source);
  d.doc_ = std::make_unique<pugi::xml_document>();
  const pugi::xml_parse_result r =
      d.doc_->load_buffer(d.buffer_.data(), d.buffer_.size(), pugi::parse_default, pugi::encoding_auto);
  // Offsets count pugixml's own characters; they match our bytes only for UTF-8 input.
  d.offsets_are_bytes_ = r.encoding == pugi::encoding_utf8;
  if (r) {
    d.ok_ = true;
    return d;
  }
  d.error_.source = d.source_;
  d.error_.offset = r.offset;
  d.error_.reason = r.description();
  // Needs buffer_ and offsets_are_bytes_ already set, since locate reads both.
  d.locate(r.offset, d.error_.line, d.error_.column);
  // Drops whatever was parsed before the error, so root() gives an empty element rather than part
  // of a tree.
  d.doc_.reset();
  log::problem("xml: " + d.error_.describe());
  return d;
}

void XmlDocument::locate(std::ptrdiff_t offset, int& line, int& column) const {
  line = 0;
  column = 0;
  if (!offsets_are_bytes_ || offset < 0) return;
  const std::size_t end = std::min(static_cast<std::size_t>(offset), buffer_.size());
  // The line starts are found once per document: a report per element would
  // otherwise read the document from its start each time.
  if (line_starts_.empty()) {
    // Offset 0 always starts a line, so the upper_bound below never returns begin() and stepping
    // back one is valid.
    line_starts_.push_back(0);
    for (std::size_t i = 0; i < buffer_.size(); ++i)
      if (buffer_[i] == '\n') line_starts_.push_back(i + 1);
  }
  const auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), end);
  line = static_cast<int>(after - line_starts_.begin());
  column = static_cast<int>(end - *(after - 1)) + 1;
}

XmlElement XmlDocument::root() const {
  if (!ok_ || !doc_) return {};
  return XmlElement(doc_->document_element().internal_object());
}

std::string XmlDocument::where(const XmlElement& element) const {
  int line = 0;
  int column = 0;
  locate(element.offset(), line, column);
  // With no known position the source name stands alone.
  if (line == 0) return source_;
  return source_ + ':' + std::to_string(line);
}

}  // namespace rf::text
