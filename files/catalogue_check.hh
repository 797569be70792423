// Whether a path is a catalogue, as far as the file system tells: the card file's name and the
// kinds and sizes of the three files. The command line and the file picker ask the same
// questions, so a file that is no card file (a BibTeX text called KATALOG.BIB, a card file
// copied without its count file) is refused alike everywhere rather than shown as cards.
#pragma once

#include <cstdint>
#include <string>

namespace bukiva {

enum class CardFileKind {
  kCatalogue,          // a count file (plain), and a card file of whole slots or none yet
  kNoCatalogueYet,     // no count file and no card file with contents: nothing to lose
  kWrongExtension,     // the name ends in something other than .BIB
  kCardFileNotPlain,   // a directory, FIFO or device under the card file's name
  kNotWholeSlots,      // a length that is no whole number of card slots: some other file
  kNoCountFile,        // a card file with contents but no count file beside it
  kCountFileNotPlain,  // a directory, FIFO or device under the count file's name
  kMarkFileNotPlain,   // a directory, FIFO or device under the mark file's name
};

// The names are matched without regard to letter case, as everywhere; a mark file may be
// missing (whether that matters depends on the count, which this does not read).
CardFileKind ClassifyCardFile(const std::string& card_file);

// True when a file of this name would be taken for a file of a catalogue: it ends in .BIB,
// .TAG or .MAR (any case) and its directory holds a file of one of these three names (any
// case), other than a file of its own name that is no card file (an earlier export). Writing
// another program's output there would put foreign text into a catalogue, or a foreign card
// file beside one.
bool IsCatalogueFileName(const std::string& name);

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

// Looks at the three files of the catalogue whose card file is card_file before it is opened;
// reads nothing but the count file and the lengths, and throws for nothing a damaged or foreign
// file holds: the caller tells the user.
CatalogueCheck CheckCatalogueFiles(const std::string& card_file);

// True when every existing file of the catalogue may be written and its directory takes new
// files (the count file is replaced through one): false on a read-only file system, for
// write-protected files or a write-protected directory.
bool CatalogueWritable(const std::string& card_file);

}  // namespace bukiva
