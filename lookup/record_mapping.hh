// The mappings from a catalogue's record to the fields of a card: pure functions, one per
// source. Values are UTF-8 and tidied; CardFromBook (book_fields.hh) converts them for a card.
#pragma once

#include <string>
#include <string_view>

#include "lookup/book_fields.hh"
#include "lookup/marc_record.hh"

namespace bukiva {

// isbn13: the number asked for, as ISBN-13 digits; of several 020 fields the one with this
// ISBN gives the price.
BookFields BookFromMarc(const MarcRecord& record, std::string_view isbn13);

// What one answer of Open Library's books interface says about one ISBN.
struct OpenLibraryAnswer {
  enum Kind { kRecord, kNoRecord, kUnreadable } kind = kUnreadable;
  BookFields book;
  std::string reason;  // kUnreadable: why, in German
};

// bibkey: the key the request asked for ("ISBN:9783150069612").
OpenLibraryAnswer ReadOpenLibraryAnswer(std::string_view json, std::string_view bibkey);

// "First Last" as "Last, First": the last word first. A name that holds a comma already, or a
// single word, stays as it is.
std::string SurnameFirst(std::string_view name);

}  // namespace bukiva
