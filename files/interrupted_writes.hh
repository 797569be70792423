// Completing a write that a kill, a crash or a power cut cut short, from the journal it left
// (journal.hh). Each write is completed where that is sound, or undone where it is not (an
// import cut short before all its cards were written); the completion keeps the journal
// up to date, so a completion cut short in turn is taken up again by the next program.
#pragma once

#include <string>

namespace bukiva {

class Journal;

// Completes the write whose journal lies beside card_file, if any: true when it did. The caller
// holds the catalogue's exclusive lock (when the card file exists). A journal of a program still
// at work is left alone. Failures throw RunTimeError and leave the journal for the next try.
bool CompleteInterruptedWrite(const std::string& card_file);

// The completions, each next to its write.
void CompleteDeleteCard(const std::string& card_file, Journal& journal);      // card_operations
void CompleteMarkByWord(const std::string& card_file, Journal& journal);      // card_operations
void CompleteUnmarkAll(const std::string& card_file, Journal& journal);       // card_operations
void CompleteExport(Journal& journal);                                        // card_operations
void CompleteAppendCard(const std::string& card_file, Journal& journal);      // catalogue_files
void CompleteRename(Journal& journal);                                        // catalogue_file_set
void CompleteAppendCards(const std::string& card_file, Journal& journal);     // card_appender

}  // namespace bukiva
