// The card, count and mark files of a catalogue. Every operation opens its file and closes
// it again; failures throw RunTimeError. File names are looked up without regard to letter case
// in file_lookup.cc (FileExists, ResolveFileName).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/card_record.hh"

namespace bukiva {

// The catalogue name up to and including the first "." of its last component, then the
// extension; a directory part stays as it is.
std::string CompanionName(std::string_view card_file, std::string_view extension);

// The paths of a catalogue's three files, formed once from the card file's path.
struct CatalogueFiles {
  std::string card;
  std::string count;  // .TAG
  std::string mark;   // .MAR

  static CatalogueFiles Of(const std::string& card_file) {
    return {card_file, CompanionName(card_file, "TAG"), CompanionName(card_file, "MAR")};
  }
};

// True when the file exists; a name differing only in letter case counts.
bool FileExists(const std::string& name);
// The existing file a name refers to, matched without regard to letter case in its directory;
// the name itself when none exists.
std::string ResolveFileName(const std::string& name);

int32_t ReadLastIndex(const std::string& card_file);
// Replaces the count file atomically (temporary file, flushed, renamed over the old one).
void WriteLastIndex(const std::string& card_file, int32_t last_index);

CardRecord ReadCard(const std::string& card_file, int32_t k);
void WriteCard(const std::string& card_file, int32_t k, const CardRecord& card);
int16_t ReadMark(const std::string& card_file, int32_t k);
void WriteMark(const std::string& card_file, int32_t k, int16_t value);

// Creates an empty card file when there is none: the lock of a catalogue lives on its card
// file, so a new catalogue's first card needs one before it is written. True when this call
// created it (another program creating it at the same moment counts as there already).
bool CreateCardFileWhenMissing(const std::string& card_file);
// Creates the mark file empty when there is none; true when it had to.
bool CreateMarkFileWhenMissing(const std::string& card_file);

// The length of a file (found without regard to letter case) in bytes; -1 when there is none.
int64_t SizeOfFile(const std::string& name);
// Removes a file this program created and no longer wants; a missing one is passed over.
void RemoveFile(const std::string& name);

// Writes the card into slot n + 1 (creating the card file when n is -1), then mark record
// n + 1 with 0 (creating the mark file when missing), then the count. Returns n + 1.
int32_t AppendCardRecord(const std::string& card_file, const CardRecord& card);

// Free bytes of the file system that holds the current directory; 0 when it is read-only.
uint64_t FreeBytesOfCurrentDrive();

}  // namespace bukiva
