/*
 * Builds the files a test starts from and runs the program over them. The catalogue and profile
 * writers put their files into the fixture's temporary directory, so they have to be called before
 * RunUntilScriptEnds, which turns the terminal's ScriptExhausted exception into a plain false.
 */
#include "tests/support/app_fixture.hh"

#include "files/card_record.hh"
#include "files/profile.hh"
#include "app/program.hh"
#include "text/cp437.hh"

namespace bukiva::test {

void AppTest::MakeCatalogue(const std::string& name, const std::vector<CardRecord>& cards,
                            const std::vector<int>& marks) {
  std::string slots;
  std::string mark_records;
  for (size_t k = 0; k < cards.size(); ++k) {
    std::string slot(kSlotBytes, '\0');
    EncodeCard(cards[k], reinterpret_cast<uint8_t*>(slot.data()));
    slots += slot;
    std::string record(kMarkRecordBytes, '\0');
    // Cards beyond the end of marks count as unmarked, so the list may be shorter than the cards.
    record[0] = static_cast<char>(k < marks.size() ? marks[k] : 0);
    mark_records += record;
  }
  const std::string base = name.substr(0, name.find('.') + 1);
  dir.WriteFile(name, slots);
  // Holds the last index, not the count: two cards give 1, none gives -1.
  dir.WriteFile(base + "TAG", std::to_string(static_cast<int>(cards.size()) - 1) + "\r\n");
  dir.WriteFile(base + "MAR", mark_records);
}

void AppTest::MakeProfile(const std::string& catalogue, int card) {
  CatalogueSession session;
  session.catalogue_name = catalogue;
  session.current_card = card;
  session.colours = ColourSettings::Defaults(app.screen.Monochrome());
  dir.WriteFile("BUKIVA.PRO", FormatProfile(session));
}

bool AppTest::RunUntilScriptEnds() {
  try {
    RunProgram(app);
    return true;
  } catch (const ScriptExhausted&) {
    return false;
  }
}

CardRecord Card(const std::string& author_utf8, const std::string& title_utf8) {
  CardRecord card;
  card.fields[kAuthor] = Cp(author_utf8);
  card.fields[kTitle] = Cp(title_utf8);
  return card;
}

}  // namespace bukiva::test
