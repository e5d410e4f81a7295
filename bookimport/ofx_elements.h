// The elements of an OFX statement, read as they come, one file line after
// the other: OFX 1 in SGML (readSgmlElements) and OFX 2 in XML through expat
// (readXmlElements). Neither holds the statement whole, and both take the
// same time for each byte whatever the nesting.
//
// An element holding text is handed over as a value (its name in capitals,
// its text without blanks at either end and with its character references
// read); an element holding elements as an opening and a closing. In SGML a
// tag followed by text is a value whose closing tag may be missing, a tag
// followed by none opens an element, a closing tag closes every element
// opened since its own, and a tag of a name already open closes that one
// first (a transaction whose closing tag is missing ends at the next one).
// Elements nested more than kDeepestOfxNesting deep are refused, and so is
// an XML document type declaration (the entities it could define).
#pragma once

#include <string>
#include <string_view>

#include "bookimport/statement_file.h"

namespace bookimport {

// Far beyond the deepest element any OFX statement holds (about ten).
inline constexpr int kDeepestOfxNesting = 64;

class OfxElementSink {
 public:
  virtual ~OfxElementSink() = default;
  virtual void opened(const std::string& name, int line) = 0;
  virtual void closed(const std::string& name) = 0;
  virtual void value(const std::string& name, const std::string& text, int line) = 0;
};

// True when the statement is OFX 2: its first characters open an XML declaration.
bool isXmlOfx(const StatementFile& file);

// Both throw StatementError for a text that cannot be read as elements.
void readSgmlElements(StatementFile& file, OfxElementSink& sink);
void readXmlElements(StatementFile& file, OfxElementSink& sink);

}  // namespace bookimport
