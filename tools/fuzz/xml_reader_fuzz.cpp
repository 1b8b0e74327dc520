// Fuzzes the XML reader of the language files: any bytes give either a
// document whose elements can all be walked, or an error with a reason.
// (For a document in another encoding than UTF-8 the error's offset counts
// the converted text, so it is not held to the input's size.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/log.h"
#include "platform/text/xml_reader.h"

namespace {

void walk(const rf::text::XmlDocument& doc, const rf::text::XmlElement& e, int depth, std::size_t size) {
  if (depth > 256) return;
  (void)e.name();
  (void)e.attribute("key");
  (void)e.attribute("LANG", "none");
  (void)e.attribute_int("id");
  (void)e.text();
  (void)doc.where(e);
  if (e.offset() < -1 || e.offset() > static_cast<std::ptrdiff_t>(size)) std::abort();
  for (const auto& c : e.children()) walk(doc, c, depth + 1, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rf::log::set_quiet(true);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  rf::text::XmlDocument doc = rf::text::XmlDocument::parse(text, "fuzz.xml");
  if (doc.ok()) {
    if (!doc.root()) std::abort();
    walk(doc, doc.root(), 0, size);
    // The language files' own lookups.
    (void)doc.root().child("string");
    (void)doc.root().children("string");
  } else {
    const rf::text::XmlError& err = doc.error();
    if (err.reason.empty()) std::abort();
    (void)err.describe();
  }
  return 0;
}
