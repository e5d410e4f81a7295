#include "bookimport/ofx_elements.h"

#include <expat.h>

#include <memory>
#include <optional>
#include <vector>

#include "bookimport/statement_error.h"
#include "console/text/cp437.h"

namespace bookimport {

namespace {

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

std::string nestingReason() {
  return "éléments imbriqués sur plus de " + std::to_string(kDeepestOfxNesting) +
         " niveaux : ce n'est pas un relevé OFX";
}

// The character a reference names ("amp", "#233", "#xE9"), or nothing.
std::optional<std::string> referenced(std::string_view name) {
  if (name == "amp") return "&";
  if (name == "lt") return "<";
  if (name == "gt") return ">";
  if (name == "quot") return "\"";
  if (name == "apos") return "'";
  if (name == "nbsp") return "\xC2\xA0";
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  char32_t code = 0;
  for (char c : digits) {
    int digit = c >= '0' && c <= '9'                            ? c - '0'
                : hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                                : -1;
    if (digit < 0) return std::nullopt;
    code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  std::string utf8;
  console::appendUtf8(utf8, code);
  return utf8;
}

// The longest name a reference has: "#x" and six hexadecimal digits.
constexpr std::size_t kLongestReferenceName = 8;

// `text` with its character references read; an "&" that opens none stays,
// and the text after it is read on, so that "R&D ; &amp;" keeps its "&"
// and reads the reference after it.
std::string withReferencesRead(std::string_view text) {
  std::string result;
  std::size_t at = 0;
  for (std::size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', at)) {
    result.append(text.substr(at, amp - at));
    const std::string_view name = text.substr(amp + 1, kLongestReferenceName + 1);
    const std::size_t semicolon = name.find(';');
    const std::optional<std::string> character =
        semicolon == std::string_view::npos ? std::nullopt : referenced(name.substr(0, semicolon));
    result += character ? *character : "&";
    at = character ? amp + semicolon + 2 : amp + 1;
  }
  result.append(text.substr(at));
  return result;
}

// The open elements of an SGML statement and the events they give.
class SgmlNesting {
 public:
  explicit SgmlNesting(OfxElementSink& sink) : sink_(sink) {}

  void tag(const std::string& name, std::string_view text, int line) {
    if (name.starts_with("/")) return closeTo(name.substr(1));
    if (name.starts_with("!") || name.starts_with("?")) return;
    const std::string value = trimmed(text);
    if (!value.empty()) return sink_.value(name, withReferencesRead(value), line);
    closeTo(name);
    if (open_.size() >= static_cast<std::size_t>(kDeepestOfxNesting))
      throw StatementError(line, nestingReason());
    open_.push_back(name);
    sink_.opened(name, line);
  }
  // Closes `name` and every element opened after it; nothing when it is not open.
  void closeTo(const std::string& name) {
    std::size_t at = open_.size();
    while (at > 0 && open_[at - 1] != name) --at;
    if (at == 0) return;
    while (open_.size() >= at) {
      sink_.closed(open_.back());
      open_.pop_back();
    }
  }
  void end() { closeAll(); }

 private:
  void closeAll() {
    while (!open_.empty()) {
      sink_.closed(open_.back());
      open_.pop_back();
    }
  }
  OfxElementSink& sink_;
  std::vector<std::string> open_;
};

}  // namespace

bool isXmlOfx(const StatementFile& file) {
  std::string start = file.firstBytes(256);
  if (start.starts_with("\xEF\xBB\xBF")) start.erase(0, 3);
  const std::size_t first = start.find_first_not_of(" \t\r\n");
  return first != std::string::npos && upper(start.substr(first, 5)) == "<?XML";
}

namespace {

// The longest tag name read, and the longest text kept of a value (a label
// is cut far shorter anyway): a file of one line of megabytes is read in
// the memory of one of its tags.
constexpr std::size_t kLongestTag = 256;
constexpr std::size_t kLongestText = 4096;

// The SGML of a statement read byte after byte: tags between "<" and ">",
// the text after each, the line each starts on (LF, CR LF or a lone CR).
class SgmlScan {
 public:
  explicit SgmlScan(SgmlNesting& nesting) : nesting_(nesting) {}

  void take(std::string_view bytes) {
    for (char c : bytes) {
      if (c == '\n' && !afterCr_) ++line_;
      if (c == '\r') ++line_;
      afterCr_ = c == '\r';
      if (inTag_)
        tagByte(c);
      else if (c == '<')
        startTag();
      else if (tagMet_ && text_.size() < kLongestText)
        text_ += c;
    }
  }
  void end() {
    if (inTag_) throw StatementError(tagLine_, "balise sans « > » " + quotedInMessage("<" + tag_));
    flush();
  }

 private:
  void startTag() {
    flush();
    inTag_ = true;
    tag_.clear();
    tagLine_ = line_;
  }
  void tagByte(char c) {
    if (c != '>') {
      if (tag_.size() >= kLongestTag || c == '<')
        throw StatementError(tagLine_, "balise sans « > » " + quotedInMessage("<" + tag_));
      tag_ += c;
      return;
    }
    inTag_ = false;
    tagMet_ = true;
    name_ = upper(trimmed(tag_));
    nameLine_ = tagLine_;
    text_.clear();
  }
  // The tag last read, with the text that followed it.
  void flush() {
    if (!tagMet_ || name_.empty()) return;
    nesting_.tag(name_, text_, nameLine_);
    name_.clear();
  }
  SgmlNesting& nesting_;
  int line_ = 1;
  bool afterCr_ = false;
  bool inTag_ = false;
  bool tagMet_ = false;  // past the header lines "NAME:VALUE", which hold no tag
  std::string tag_, name_, text_;
  int tagLine_ = 0, nameLine_ = 0;
};

}  // namespace

void readSgmlElements(StatementFile& file, OfxElementSink& sink) {
  file.rewind();
  SgmlNesting nesting(sink);
  SgmlScan scan(nesting);
  std::string block;
  while (file.nextBlock(block)) scan.take(block);
  scan.end();
  nesting.end();
}

namespace {

// The state of an XML reading: the elements open and the text of the last.
struct XmlReading {
  struct Open {
    std::string name;
    int line = 0;
    std::string text;
    bool holdsElements = false;
  };
  XML_Parser parser = nullptr;
  OfxElementSink* sink = nullptr;
  std::vector<Open> open;
  std::optional<StatementError> fault;
  int line() const { return static_cast<int>(XML_GetCurrentLineNumber(parser)); }
  void stop(StatementError error) {
    if (!fault) fault = std::move(error);
    XML_StopParser(parser, XML_FALSE);
  }
};

// An element's name in capitals, its namespace prefix left aside.
std::string elementName(const XML_Char* name) {
  std::string_view text(name);
  const std::size_t colon = text.rfind(':');
  return upper(colon == std::string_view::npos ? text : text.substr(colon + 1));
}

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char**) {
  auto& reading = *static_cast<XmlReading*>(data);
  if (reading.fault) return;
  if (reading.open.size() >= static_cast<std::size_t>(kDeepestOfxNesting))
    return reading.stop(StatementError(reading.line(), nestingReason()));
  try {
    if (!reading.open.empty() && !reading.open.back().holdsElements) {
      reading.open.back().holdsElements = true;
      reading.sink->opened(reading.open.back().name, reading.open.back().line);
    }
    reading.open.push_back({elementName(name), reading.line(), "", false});
  } catch (const StatementError& e) {
    reading.stop(e);
  }
}

void XMLCALL endElement(void* data, const XML_Char*) {
  auto& reading = *static_cast<XmlReading*>(data);
  if (reading.fault || reading.open.empty()) return;
  XmlReading::Open element = std::move(reading.open.back());
  reading.open.pop_back();
  try {
    if (element.holdsElements)
      reading.sink->closed(element.name);
    else
      reading.sink->value(element.name, trimmed(element.text), element.line);
  } catch (const StatementError& e) {
    reading.stop(e);
  }
}

void XMLCALL characters(void* data, const XML_Char* text, int length) {
  auto& reading = *static_cast<XmlReading*>(data);
  if (reading.open.empty() || reading.open.back().holdsElements) return;
  std::string& held = reading.open.back().text;
  // A text longer than any field is cut: the label is cut further anyway.
  if (held.size() < kLongestText) held.append(text, static_cast<std::size_t>(length));
}

void XMLCALL documentType(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  auto& reading = *static_cast<XmlReading*>(data);
  reading.stop(
      StatementError(reading.line(), "déclaration de type de document refusée dans un relevé OFX"));
}

// The French reason for an XML fault. Expat says "no element found" too
// for a document that ends with elements still open: that one is cut short.
std::string xmlFault(XML_Error code, bool elementsOpen) {
  switch (code) {
    case XML_ERROR_NO_ELEMENTS:
      if (elementsOpen) return "XML illisible : le fichier s'arrête au milieu d'un élément";
      return "XML sans aucun élément";
    case XML_ERROR_TAG_MISMATCH:
      return "XML illisible : balise fermante d'un autre élément que le dernier ouvert";
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_PARTIAL_CHAR:
      return "XML illisible : le fichier s'arrête au milieu d'un élément";
    case XML_ERROR_UNDEFINED_ENTITY:
      return "XML illisible : référence à une entité inconnue";
    default:
      return "XML mal formé (erreur " + std::to_string(static_cast<int>(code)) + " d'expat)";
  }
}

}  // namespace

void readXmlElements(StatementFile& file, OfxElementSink& sink) {
  file.rewind();
  // The blocks come as UTF-8 whatever the document declares.
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                      &XML_ParserFree);
  if (!parser) throw std::bad_alloc();
  XmlReading reading;
  reading.parser = parser.get();
  reading.sink = &sink;
  XML_SetUserData(parser.get(), &reading);
  XML_SetElementHandler(parser.get(), startElement, endElement);
  XML_SetCharacterDataHandler(parser.get(), characters);
  XML_SetStartDoctypeDeclHandler(parser.get(), documentType);
  std::string block;
  bool more = true;
  while (more) {
    more = file.nextBlock(block);
    if (!more) block.clear();
    const XML_Status status = XML_Parse(parser.get(), block.data(), static_cast<int>(block.size()),
                                        more ? XML_FALSE : XML_TRUE);
    if (reading.fault) throw *reading.fault;
    if (status != XML_STATUS_OK)
      throw StatementError(static_cast<int>(XML_GetCurrentLineNumber(parser.get())),
                           xmlFault(XML_GetErrorCode(parser.get()), !reading.open.empty()));
  }
}

}  // namespace bookimport
