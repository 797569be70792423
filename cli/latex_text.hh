// Text inside BibTeX values, both ways: a card's code page 437 text as LaTeX that pdflatex sets
// with inputenc UTF-8 (with bibtex or biber, with or without babel's ngerman), and the LaTeX of
// a BibTeX file as plain UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace bukiva::cli {

// Appends a card text as LaTeX. Letters and symbols that inputenc knows stay UTF-8; Greek and
// mathematical characters become math commands (\ensuremath{\pi}); TeX's special characters,
// the quote (which babel's ngerman makes a shorthand) and ligature pairs (--, '', ,,) are
// written so that they print as themselves. Line and block graphics, which LaTeX has no
// command for, become their ASCII stand-ins (| - + #).
void AppendLatex(std::string& out, std::string_view cp437);

// Whether AppendLatex writes the code so that PlainFromLatex gives it back; false only for the
// graphics written as stand-ins.
bool LatexKeepsCode(unsigned char code);

// The plain text of a LaTeX value: braces and math shifts dropped, accents composed ({\"u},
// \"{u}, \ss{}), symbol and Greek commands as their characters, -- and --- as "-", `` and ''
// as a double quote, ~ as a blank; other commands are dropped and their arguments kept.
// Runs of blanks stay as they are; leading and trailing blanks are removed.
std::string PlainFromLatex(std::string_view latex);

}  // namespace bukiva::cli
