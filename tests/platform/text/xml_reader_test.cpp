// The XML reader: language-file shaped documents read back, and broken
// documents reported with their source, position and reason.
#include "platform/text/xml_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace rf::text {
namespace {

// Collects logged lines while alive.
struct LogCapture {
  std::vector<std::string> lines;
  int id;
  // The callback captures this, so a capture must stay where it was built. lines is declared
  // before id and therefore exists by the time the sink is registered.
  LogCapture() : id(log::add_sink([this](log::Level, std::string_view t) { lines.emplace_back(t); })) {}
  // The destructor body runs before the members go, so the sink is removed while lines is still
  // alive.
  ~LogCapture() { log::remove_sink(id); }
  bool any_contains(std::string_view s) const {
    for (const auto& l : lines) {
      if (l.find(s) != std::string::npos) return true;
    }
    return false;
  }
};

constexpr const char* kLanguageFile =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Language ID=\"5\" LANG=\"Arabic\">\n"
    "  <Text key=\"Start\">ابدأ</Text>\n"
    "  <Text key=\"Coins &amp; gems\">Coins &amp; gems &lt;3</Text>\n"
    "  <!-- any element name is an entry -->\n"
    "  <Word key=\"Quote\"><![CDATA[<b>bold</b>]]> and more</Word>\n"
    "  <Text key=\"Empty\"/>\n"
    "</Language>\n";

TEST(XmlReader, ReadsALanguageFile) {
  const XmlDocument doc = XmlDocument::parse(kLanguageFile, "arabic.xml");
  ASSERT_TRUE(doc.ok()) << doc.error().describe();
  EXPECT_TRUE(doc.error().reason.empty());
  const XmlElement root = doc.root();
  ASSERT_TRUE(root.valid());
  EXPECT_EQ(root.name(), "Language");
  EXPECT_EQ(root.attribute_int("ID"), 5);
  EXPECT_EQ(root.attribute("LANG"), "Arabic");

  const std::vector<XmlElement> entries = root.children();
  ASSERT_EQ(entries.size(), 4u);  // the comment is not an entry
  // Document order, with entities decoded in keys and text alike. Markup inside CDATA stays
  // literal and joins the text after it, and a self-closed element reads as an empty string.
  const std::vector<std::pair<std::string, std::string>> expected{
      {"Start", "ابدأ"},
      {"Coins & gems", "Coins & gems <3"},
      {"Quote", "<b>bold</b> and more"},
      {"Empty", ""},
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(entries[i].attribute("key"), expected[i].first);
    EXPECT_EQ(entries[i].text(), expected[i].second);
  }
  EXPECT_EQ(root.children("Text").size(), 3u);
  EXPECT_EQ(root.child("Word").attribute("key"), "Quote");
  EXPECT_EQ(doc.where(entries[2]), "arabic.xml:6");
}

TEST(XmlReader, MissingThingsGiveEmptyAnswers) {
  const XmlDocument doc = XmlDocument::parse("<Language ID=\"1\"><Text key=\"a\">b</Text></Language>");
  ASSERT_TRUE(doc.ok());
  const XmlElement root = doc.root();
  EXPECT_FALSE(root.child("Nope").valid());
  EXPECT_FALSE(root.has_attribute("LANG"));
  EXPECT_EQ(root.attribute("LANG", "fallback"), "fallback");
  // A missing number is nullopt rather than 0, so it can be told from a real ID of 0.
  EXPECT_EQ(root.attribute_int("LANG"), std::nullopt);

  // An invalid handle answers every question safely.
  const XmlElement none = root.child("Nope");
  EXPECT_EQ(none.name(), "");
  EXPECT_EQ(none.text(), "");
  EXPECT_TRUE(none.children().empty());
  EXPECT_FALSE(none.child("Text").valid());
  EXPECT_EQ(none.attribute("key", "x"), "x");
  EXPECT_EQ(none.offset(), -1);
}

// Blanks around the number and a leading sign are accepted, but a partly numeric value is refused
// whole: 5x gives nothing, not 5. A number too large for long long gives nothing either, instead
// of a clipped value.
TEST(XmlReader, IntegerAttributesMustBeWholeNumbers) {
  const struct {
    const char* value;
    std::optional<long long> expected;
  } cases[] = {
      {"5", 5}, {" 12 ", 12}, {"-3", -3}, {"+4", 4}, {"0", 0},
      {"", std::nullopt}, {"five", std::nullopt}, {"5x", std::nullopt}, {"1.5", std::nullopt}, {"+", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The value goes into the markup unescaped, so a case containing a quote, an ampersand or an
    // angle bracket would test the parser instead of the number conversion.
    const XmlDocument doc = XmlDocument::parse(std::string("<L ID=\"") + c.value + "\"/>");
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(doc.root().attribute_int("ID"), c.expected);
  }
}

TEST(XmlReader, BrokenDocumentsAreReportedWithPositionAndReason) {
  const struct {
    const char* name;
    const char* text;
    int line;
    const char* reason_part;  // as worded by the parser, compared case-insensitively
  } cases[] = {
      {"mismatched tags", "<Language>\n  <Text key=\"a\">b</Txet>\n</Language>", 2, "mismatch"},
      // reported where the last element closed
      {"unclosed root", "<Language ID=\"1\">\n<Text key=\"a\">b</Text>\n", 2, "mismatch"},
      {"unquoted attribute", "<Language>\n\n<Text key=a>b</Text></Language>", 3, "attribute"},
      {"empty document", "", 1, "no document element"},
      {"only a comment", "<!-- nothing -->", 1, "no document element"},
      {"stray angle bracket", "<Language>\n<Text key=\"a\">b</Text>\n<\n</Language>", 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Registered before the parse, because the failure is logged during it. A fresh capture per
    // case keeps an earlier case's line from satisfying the check.
    LogCapture capture;
    const XmlDocument doc = XmlDocument::parse(c.text, "broken.xml");
    EXPECT_FALSE(doc.ok());
    EXPECT_FALSE(doc.root().valid());
    const XmlError& e = doc.error();
    EXPECT_EQ(e.source, "broken.xml");
    EXPECT_EQ(e.line, c.line);
    EXPECT_GE(e.column, 1);
    EXPECT_GE(e.offset, 0);
    std::string reason = e.reason;
    // std::tolower is undefined for negative values, hence the detour through unsigned char.
    for (char& ch : reason) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // An empty reason_part is found at position 0, so the stray bracket case leaves the wording
    // open and relies on the non-empty check below.
    EXPECT_NE(reason.find(c.reason_part), std::string::npos) << e.reason;
    EXPECT_FALSE(e.reason.empty());
    const std::string described = e.describe();
    // rfind from position 0 can match just at the start, which makes this a prefix test, for
    // example "broken.xml:2:" for the mismatched tags.
    EXPECT_EQ(described.rfind("broken.xml:" + std::to_string(c.line) + ":", 0), 0u) << described;
    EXPECT_TRUE(capture.any_contains(described)) << "the failure is logged";
  }
}

TEST(XmlReader, ColumnPointsIntoTheLine) {
  const XmlDocument doc = XmlDocument::parse("<a>\nxy</b>", "col.xml");
  ASSERT_FALSE(doc.ok());
  EXPECT_EQ(doc.error().line, 2);
  // The column lies on the bad line, not past its end.
  EXPECT_GE(doc.error().column, 1);
  // The second line, xy</b>, has six characters, so 7 is the position right after the last one.
  EXPECT_LE(doc.error().column, 7);
}

class XmlFiles : public ::testing::Test {
 protected:
  // The test's name is part of the path, so tests of this fixture do not share a directory that
  // TearDown then deletes with all its contents.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("rf_xml_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                    "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path write(const std::string& name, const std::string& text) {
    const auto p = dir_ / name;
    // Binary mode writes the bytes unchanged, newlines included. The temporary stream closes at
    // the end of this statement, so the file is complete before a test loads it.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  std::filesystem::path dir_;
};

TEST_F(XmlFiles, LoadsAFileWithAByteOrderMark) {
  // The three escaped bytes are the UTF-8 byte order mark. The last escape ends because '<' is no
  // hex digit; a letter from A to F there would be read as part of it.
  const auto path = write("english.xml", "\xEF\xBB\xBF<Language ID=\"1\" LANG=\"English\"><Text key=\"Start\">Start</Text></Language>");
  const XmlDocument doc = XmlDocument::load_file(path);
  ASSERT_TRUE(doc.ok()) << doc.error().describe();
  EXPECT_EQ(doc.source(), path.string());
  EXPECT_EQ(doc.root().attribute("LANG"), "English");
  EXPECT_EQ(doc.root().child("Text").text(), "Start");
}

TEST_F(XmlFiles, ErrorsNameTheFile) {
  const auto bad = write("bad.xml", "<Language>\n<Text>\n</Language>\n");
  const XmlDocument doc = XmlDocument::load_file(bad);
  ASSERT_FALSE(doc.ok());
  EXPECT_EQ(doc.error().source, bad.string());
  EXPECT_EQ(doc.error().line, 3);

  LogCapture capture;
  const auto missing = dir_ / "missing.xml";
  const XmlDocument none = XmlDocument::load_file(missing);
  EXPECT_FALSE(none.ok());
  EXPECT_EQ(none.error().line, 0);
  EXPECT_EQ(none.error().describe(), missing.string() + ": cannot open file");
  EXPECT_TRUE(capture.any_contains(missing.string()));
}

TEST(XmlReader, DocumentsMoveWithTheirElements) {
  XmlDocument a = XmlDocument::parse("<Language ID=\"2\"><T key=\"k\">v</T></Language>");
  // The root is fetched from b after the move; a is not used again.
  XmlDocument b = std::move(a);
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.root().child("T").text(), "v");
}

}  // namespace
}  // namespace rf::text
