// The values of an OFX 1 statement in SGML with their character references
// read: the five named ones, the no-break space, decimal and hexadecimal
// code points; an "&" that opens no reference stays as it is written. And
// the French reason of each fault of an OFX 2 statement's XML.
#include "bookimport/ofx_elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookimport/statement_error.h"
#include "tests/support/test_support.h"

namespace {

// The values handed over, "NAME=text" each.
class Values : public bookimport::OfxElementSink {
 public:
  void opened(const std::string&, int) override {}
  void closed(const std::string&) override {}
  void value(const std::string& name, const std::string& text, int) override {
    values.push_back(name + "=" + text);
  }
  std::vector<std::string> values;
};

// The values of an SGML statement whose OFX element holds `elements`,
// "NAME=text" each, " | " between them.
std::string valuesRead(const std::string& elements) {
  testing_support::TempDir dir;
  dir.write("r.ofx", "OFXHEADER:100\r\n\r\n<OFX>" + elements + "</OFX>\r\n");
  bookimport::StatementFile file(dir.path() / "r.ofx");
  Values sink;
  bookimport::readSgmlElements(file, sink);
  std::string read;
  for (const std::string& value : sink.values) read += (read.empty() ? "" : " | ") + value;
  return read;
}

// The text of a NAME value written as `written`.
std::string nameRead(const std::string& written) {
  const std::string read = valuesRead("<NAME>" + written + "</NAME>");
  return read.starts_with("NAME=") ? read.substr(5) : read;
}

// A tag name is read up to 256 characters and refused beyond, a value's
// text kept up to 4096 bytes and cut beyond.
TEST(SgmlLimits, TheLongestTagAndTheLongestValue) {
  const std::string longest(256, 'A');
  EXPECT_EQ(valuesRead("<" + longest + ">x"), longest + "=x");
  try {
    valuesRead("\n<" + longest + "A>x");
    ADD_FAILURE() << "a tag of 257 characters was read";
  } catch (const bookimport::StatementError& e) {
    EXPECT_EQ(e.line, 4);
    EXPECT_EQ(e.reason, "balise sans « > » « <" + std::string(39, 'A') + "... »");
  }
  const std::string kept(4096, 'a');
  EXPECT_EQ(nameRead(kept), kept);
  EXPECT_EQ(nameRead(kept + "b"), kept);
}

TEST(SgmlReferences, AreReadInTheValues) {
  struct Case {
    const char* written;
    const char* read;  // UTF-8
  };
  const Case cases[] = {
      {"A &amp; B", "A & B"},
      {"&lt;x&gt;", "<x>"},
      {"&quot;q&apos;", "\"q'"},
      {"a&nbsp;b",
       "a\xC2\xA0"
       "b"},
      {"caf&#233;", "caf\xC3\xA9"},
      {"caf&#xE9;", "caf\xC3\xA9"},
      {"caf&#XE9;", "caf\xC3\xA9"},
      {"caf&#xe9;", "caf\xC3\xA9"},
      {"&#x0000E9;", "\xC3\xA9"},  // the longest name read: "#x" and six digits
      {"&#000233;", "\xC3\xA9"},   // six decimal digits
      {"&#1;", "\x01"},            // the lowest code point
      {"&#xD7FF;", "\xED\x9F\xBF"},
      {"&#xE000;", "\xEE\x80\x80"},
      {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},  // the highest
      {"&#123456;", "\xF0\x9E\x89\x80"},
      {"&amp;amp;", "&amp;"},  // read once
      {"&&amp;", "&&"},
  };
  for (const Case& c : cases) EXPECT_EQ(nameRead(c.written), c.read) << c.written;
}

TEST(SgmlReferences, AnAmpersandThatOpensNoReferenceStays) {
  const char* const kept[] = {
      "A & B",       "AT&T",        "&#0;",  "&#x110000;", "&#xD800;", "&#xDFFF;",  "&#0000233;",
      "&#x00000E9;", "&#;",         "&#x;",  "&#12a;",     "&#xG1;",   "&unknown;", "&AMP;",
      "&nbsp",       "&abcdefghi;", "&#-1;", "& amp;",     "&",        "a&",
  };
  for (const char* text : kept) EXPECT_EQ(nameRead(text), text);
}

// After an "&" that opens no reference, the text goes on being read.
TEST(SgmlReferences, TheReferencesAfterAnAmpersandThatOpensNoneAreRead) {
  struct Case {
    const char* written;
    const char* read;
  };
  const Case cases[] = {
      {"AT&T; &amp;", "AT&T; &"},
      {"&abcdefghi;&amp;", "&abcdefghi;&"},  // a name one longer than the longest
      {"R&D ventes de juin ; &amp; &#233;", "R&D ventes de juin ; & \xC3\xA9"},
      {"&#xD800;&lt;", "&#xD800;<"},
      {"A & B &lt;", "A & B <"},
  };
  for (const Case& c : cases) EXPECT_EQ(nameRead(c.written), c.read) << c.written;
}

}  // namespace

namespace {

// "line: reason" of the refusal of an XML statement `bytes`; "read" when none.
std::string xmlRefusal(const std::string& bytes) {
  testing_support::TempDir dir;
  dir.write("r.ofx", bytes);
  bookimport::StatementFile file(dir.path() / "r.ofx");
  Values sink;
  try {
    bookimport::readXmlElements(file, sink);
  } catch (const bookimport::StatementError& e) {
    return std::to_string(e.line) + ": " + e.reason;
  }
  return "read";
}

TEST(XmlElements, EachFaultOfTheXmlIsSaidInFrench) {
  struct Case {
    const char* bytes;
    const char* said;
  };
  const Case cases[] = {
      {"<?xml version=\"1.0\"?>\n", "2: XML sans aucun élément"},
      {"<?xml version=\"1.0\"?>\n<!-- rien -->\n", "3: XML sans aucun élément"},
      // Cut short with its elements open, or inside a tag.
      {"<?xml version=\"1.0\"?>\n<OFX>\n<NAME>A",
       "3: XML illisible : le fichier s'arrête au milieu d'un élément"},
      {"<?xml version=\"1.0\"?>\n<OFX>\n<NAM",
       "3: XML illisible : le fichier s'arrête au milieu d'un élément"},
      {"<?xml version=\"1.0\"?>\n<OFX>\n<NAME>&eacute;</NAME></OFX>\n",
       "3: XML illisible : référence à une entité inconnue"},
      {"<?xml version=\"1.0\"?>\n<OFX>\n<NAME a=1>A</NAME></OFX>\n",
       "3: XML mal formé (erreur 4 d'expat)"},
      {"<?xml version=\"1.0\"?>\n<OFX>\n<NAME>A</MEMO></OFX>\n",
       "3: XML illisible : balise fermante d'un autre élément que le dernier ouvert"},
      {"<?xml version=\"1.0\"?>\n<OFX><NAME>A &amp; B</NAME></OFX>\n", "read"},
  };
  for (const Case& c : cases) EXPECT_EQ(xmlRefusal(c.bytes), c.said) << c.bytes;
}

}  // namespace
