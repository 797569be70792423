// What a catalogue's files say about it before it is opened or a card of it is shown: whether
// they make a catalogue at all, and whether this program may change it. Nothing here throws for
// what a damaged or foreign file holds; the caller tells the user.
#pragma once

#include <cstdint>
#include <string>

namespace bukiva {

// A file offered as a card file (picked under "*.BIB"): whole 1152-byte slots and a count file
// beside it. A BibTeX or CSV file of the same name, or a copied card file without its count file,
// is none.
enum class CardFileKind {
  kCardFile,
  kNoFile,       // missing, or no plain file (a directory, a FIFO)
  kNoCountFile,  // no plain count file beside it
  kWrongLength,  // not a whole number of card slots
};
CardFileKind ClassifyCardFile(const std::string& card_file);

// The first thing wrong with a catalogue, in the order the files are looked at.
enum class CatalogueFault {
  kNone,
  kCountMissing,  // no plain count file
  kMarkMissing,   // no plain mark file
  kCardMissing,   // no plain card file
  kUnreadable,    // a file this user may not read
  kCountDamaged,  // the count file holds no number
  kEmpty,         // the count is below 0: no cards
  kCardDamaged,   // not whole slots, or fewer slots than the count names
  kMarkDamaged,   // fewer mark records than cards
};

struct CatalogueCheck {
  CatalogueFault fault = CatalogueFault::kNone;
  int32_t last_index = -1;  // the count as read (kNone and kEmpty)
};

// Looks at the three files of the catalogue whose card file is card_file; reads nothing but the
// count file and the lengths.
CatalogueCheck CheckCatalogueFiles(const std::string& card_file);

// True when every existing file of the catalogue may be written and its directory takes new
// files (the count file is replaced through one): false on a read-only file system, for
// write-protected files or a write-protected directory.
bool CatalogueWritable(const std::string& card_file);

}  // namespace bukiva
