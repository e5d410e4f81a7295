// A reader of comma-separated text for the tests and the fuzz targets,
// strict where RFC 4180 is and written apart from the exporter's writer, so
// that what it reads back checks the writer rather than restating it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

using CsvRecords = std::vector<std::vector<std::string>>;

// The records of `text`, every one of which must end with `lineEnd`: fields
// separated by commas, a quoted field running to its closing quote with ""
// standing for one quote, a bare field holding no quote, CR or LF. `fault`
// says where the text breaks these rules, empty when it does not.
struct ReadBack {
  CsvRecords records;
  std::string fault;
};

inline ReadBack readCsv(std::string_view text, std::string_view lineEnd) {
  ReadBack result;
  std::size_t at = 0;
  auto failAt = [&](const std::string& why) {
    result.fault = why + " at byte " + std::to_string(at);
    return result;
  };
  while (at < text.size()) {
    std::vector<std::string> record;
    for (;;) {
      std::string field;
      if (at < text.size() && text[at] == '"') {
        ++at;
        for (;;) {
          if (at >= text.size()) return failAt("unclosed quote");
          if (at < text.size() && text[at] == '"') {
            if (at + 1 < text.size() && text[at + 1] == '"') {
              field += '"';
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          field += text[at++];
        }
      } else {
        while (at < text.size() && text[at] != ',' && text[at] != lineEnd.front()) {
          if (text[at] == '"' || text[at] == '\r' || text[at] == '\n')
            return failAt("quote or line end inside a bare field");
          field += text[at++];
        }
      }
      record.push_back(field);
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      if (text.substr(at, lineEnd.size()) != lineEnd) return failAt("record not ended as asked");
      at += lineEnd.size();
      break;
    }
    result.records.push_back(record);
  }
  return result;
}

}  // namespace testing_support
