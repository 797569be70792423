#include "printing/print_text.hh"

#include "text/cp437.hh"

namespace bukiva {
namespace {

struct BlockLine {
  std::string_view label;  // UTF-8 here; "" for an empty line
  int field;               // -1: no field
};

// The label of line 1 is followed by the card number instead of a field.
constexpr int kNumberLine = 1;
constexpr std::array<BlockLine, kCardBlockLines> kBlock = {{
    {"    Datensatz.....: ", -1},
    {"", -1},
    {"    Autor.........: ", kAuthor},
    {"    Titel.........: ", kTitle},
    {"    Untertitel....: ", kSubtitle},
    {"    Reihe.........: ", kSeries},
    {"    Sachgebiet....: ", kSubject},
    {"    Verlag........: ", kPublisher},
    {"    Band..........: ", kVolume},
    {"", -1},
    // The two columns of the card form, row by row.
    {"    ISBN..........: ", kIsbn},
    {"    Standort......: ", kLocation},
    {"    Jahr..........: ", kYear},
    {"    Geliehen von..: ", kBorrowedFrom},
    {"    Auflage.......: ", kEdition},
    {"    Rückgabetermin: ", kReturnDate},
    {"    Seiten........: ", kPages},
    {"    Verliehen an..: ", kLentTo},
    {"    Preis.........: ", kPrice},
    {"    Verliehen am..: ", kLentOn},
    {"", -1},
    {"    Bemerkung.....: ", kRemark1},
    {"                    ", kRemark2},
}};

// The labels in code page 437, converted once.
const std::array<std::string, kCardBlockLines>& Labels() {
  // Being static, the strings outlive the call, so the label views from CardBlockParts stay valid.
  static const std::array<std::string, kCardBlockLines> labels = [] {
    std::array<std::string, kCardBlockLines> converted;
    for (int i = 0; i < kCardBlockLines; ++i) converted[i] = Cp(kBlock[i].label);
    return converted;
  }();
  return labels;
}

}  // namespace

CardFields FieldsOfSlot(const uint8_t* slot) {
  CardFields fields;
  for (int f = 0; f < kFieldCount; ++f) fields[f] = FieldInSlot(slot, f);
  return fields;
}

CardFields FieldsOfCard(const CardRecord& card) {
  CardFields fields;
  for (int f = 0; f < kFieldCount; ++f) fields[f] = card.fields[f];
  return fields;
}

LineParts CardBlockParts(const CardFields& card, int line) {
  const int i = line - 1;
  const int field = line == kNumberLine ? -1 : kBlock[i].field;
  return {Labels()[i], field >= 0 ? card[field] : std::string_view()};
}

void CardBlockLine(const CardFields& card, int32_t number, int line, std::string& out) {
  const LineParts parts = CardBlockParts(card, line);
  out.assign(parts.label);
  if (line == kNumberLine) {
    out += std::to_string(number);
  } else {
    out += parts.value;
  }
}

void TitleLine(std::string_view author, std::string_view title, std::string& out) {
  out.assign(author);
  out += ',';
  out += title;
  // A character is one byte here, so the cut cannot split one: a 30-byte author and a 60-byte
  // title make 91 bytes, and 48 of the title remain.
  if (out.size() > kTitleLineMaximum) out.resize(kTitleLineMaximum);
}

}  // namespace bukiva
