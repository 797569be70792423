// A MARC 21 bibliographic record as the national library's SRU interface returns it in
// MARC21-xml, and the reader of such an answer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bukiva {

struct MarcSubfield {
  char code = 0;
  std::string value;  // UTF-8
};

struct MarcDataField {
  std::string tag;  // "245"
  char indicator1 = ' ';
  char indicator2 = ' ';
  std::vector<MarcSubfield> subfields;
};

struct MarcControlField {
  std::string tag;  // "008"
  std::string value;
};

struct MarcRecord {
  std::string leader;
  std::vector<MarcControlField> control_fields;
  std::vector<MarcDataField> data_fields;
};

// What one answer of the SRU interface says.
struct SruAnswer {
  enum Kind { kRecord, kNoRecord, kUnreadable } kind = kUnreadable;
  MarcRecord record;   // kRecord: the first record of the answer
  std::string reason;  // kUnreadable: why, in German
};

// Reads a searchRetrieve answer. The answer is untrusted: a document type declaration (and so
// every entity declaration) is refused before anything is expanded, nothing is fetched from
// the network, and only the text of the elements themselves is taken.
SruAnswer ReadSruAnswer(std::string_view xml);

}  // namespace bukiva
